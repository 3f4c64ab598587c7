#pragma once
// Whether a folder lies on a network share, as the file cache asks before it
// keeps a local copy: a share path ("//server/share") or a folder whose file
// system is a network one (NFS, SMB/CIFS, SMB2, AFS, Coda, NCP, 9P, Ceph,
// sshfs over FUSE). Tests answer through a predicate of their own, since
// no share is mounted where they run.

#include "os/os_export.h"

#include <QString>

#include <functional>

namespace orvos {

// The answer for i_folder: the predicate's when one is set, else the file
// system's. A folder that does not exist is asked by its nearest existing
// parent.
OS_EXPORT bool isRemoteFolder(const QString& i_folder);

// Replaces the file system's answer for the whole process; an empty
// function gives it back.
OS_EXPORT void setRemoteFolderPredicate(std::function<bool(const QString&)> i_predicate);

} // namespace orvos
