#pragma once

#include <QJsonObject>
#include <QString>

#include <vector>

// A unit file: a model and the parts drawn with it (propulsion at its origin, weapons on its
// connectors, parts on the parts), as JSON. File names are kept as the file writes them,
// relative to the unit file's folder; members ORVA does not know are kept to be written back.
struct UnitPart {
    QString file;
    bool isAtOrigin = false;
    // From 0 here; the file counts levels from 1, as the window shows them.
    int level = 0;
    int connector = 0;
    std::vector<UnitPart> parts;
    QJsonObject otherMembers;
};

struct Unit {
    QString model;
    std::vector<UnitPart> parts;
    QJsonObject otherMembers;
};

inline constexpr const char* kUnitSuffix = "orvaunit";

bool isUnitFileName(const QString& fileName);

// Reads the unit; on failure returns false with one line for people in error and leaves unit
// empty. The files it names are not opened.
bool readUnitFile(const QString& fileName, Unit& unit, QString& error);
// Writes the whole unit or leaves the target as it was.
bool writeUnitFile(const QString& fileName, const Unit& unit, QString& error);

// A part's file as the unit at unitFileName names it, and back.
QString unitRelativePath(const QString& unitFileName, const QString& absoluteFile);
QString unitAbsolutePath(const QString& unitFileName, const QString& namedFile);
