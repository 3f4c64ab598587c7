#pragma once
// One setting of the merged configuration, read at the moment its user needs
// it. Answers true and the value when the node exists, is no container and
// converts to the asked type; otherwise false and the value untouched, so the
// caller's default stands.

#include <QString>
#include <QtGlobal>

bool readSetting(const QString& path, int& value);
bool readSetting(const QString& path, qint64& value);
bool readSetting(const QString& path, double& value);
