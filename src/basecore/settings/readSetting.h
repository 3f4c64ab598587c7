#pragma once
// Settings of the merged configuration as the tracer manager and the system
// monitor read them, at the moment each is needed. Neither reaches into the
// registry: the registry hands its lookup in here when it comes up and takes
// it back when it goes, just as its start-up hands the "tracer" settings to
// the tracer manager. Settings thus flow from the registry down only.
//
// readSetting answers true and the value when the node exists, is no
// container and converts to the asked type; otherwise false and the value
// untouched, so the caller's default stands. Without a source every setting
// is absent.

#include <QString>
#include <QtGlobal>

class cObj;

// The node at a '/'-separated path of the merged configuration; null or the
// void object when there is none. Called on the reader's thread.
typedef const cObj* (*SettingsSource)(const QString& path);

// Installs the source, or with null removes it.
void setSettingsSource(SettingsSource source);

bool readSetting(const QString& path, int& value);
bool readSetting(const QString& path, qint64& value);
bool readSetting(const QString& path, double& value);
