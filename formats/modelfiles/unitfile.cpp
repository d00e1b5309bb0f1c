/*
 * Converts between a unit's JSON text and the Unit tree. Reading checks the root object, then
 * readParts descends one call per nested list, building each part completely before appending it;
 * writeParts walks the same tree back. Members that are not understood travel in otherMembers and
 * form the base object that the known members are inserted into when writing. The two path
 * functions at the end turn a part's file into the name a unit stores and back.
 */
#include "unitfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

namespace {

// A unit names a handful of files: anything larger is not a unit file.
constexpr qint64 kMaxUnitFileBytes = 1 << 20;
// A weapon on a turret on a body is three deep; this bounds the reader's recursion.
constexpr int kMaxPartDepth = 16;

const QString kModel = QStringLiteral("model");
const QString kParts = QStringLiteral("parts");
const QString kFile = QStringLiteral("file");
const QString kOrigin = QStringLiteral("origin");
const QString kLevel = QStringLiteral("level");
const QString kConnector = QStringLiteral("connector");

QJsonObject withoutMembers(QJsonObject object, std::initializer_list<QString> names)
{
    for (const QString& name : names)
        object.remove(name);
    return object;
}

// The range is tested before the cast, because casting a double that does not fit an int is
// undefined. A value of 2.5 is cast to 2, which differs from it, so it is refused.
bool isWholeNumber(const QJsonValue& value, int lowest)
{
    if (!value.isDouble())
        return false;
    const double number = value.toDouble();
    return number >= lowest && number <= 1e6 && number == static_cast<double>(static_cast<int>(number));
}

// Appends the parts in value to parts and calls itself for each part's own list. where is the path
// so far and grows with each level, so an error reads like: part 2: part 1: names no "file". On
// failure, parts may already hold earlier entries, and the caller has to discard them.
bool readParts(const QJsonValue& value, const QString& where, int depth, std::vector<UnitPart>& parts, QString& error)
{
    // A missing list is the same as no parts; a null one is an error.
    if (value.isUndefined())
        return true;
    if (!value.isArray()) {
        error = QStringLiteral("%1\"parts\" is not a list").arg(where);
        return false;
    }
    // The root's list has depth 1, so lists down to depth 16 are read and one at depth 17 is
    // refused, even an empty one.
    if (depth > kMaxPartDepth) {
        error = QStringLiteral("%1parts are nested more than %2 deep").arg(where).arg(kMaxPartDepth);
        return false;
    }
    const QJsonArray list = value.toArray();
    for (int i = 0; i < list.size(); ++i) {
        const QString at = QStringLiteral("%1part %2: ").arg(where).arg(i + 1);
        if (!list[i].isObject()) {
            error = at + QStringLiteral("is not an object");
            return false;
        }
        const QJsonObject object = list[i].toObject();
        UnitPart part;
        if (!object.value(kFile).isString() || object.value(kFile).toString().isEmpty()) {
            error = at + QStringLiteral("names no \"file\"");
            return false;
        }
        part.file = object.value(kFile).toString();
        const QJsonValue origin = object.value(kOrigin);
        if (!origin.isUndefined() && !origin.isBool()) {
            error = at + QStringLiteral("\"origin\" is neither true nor false");
            return false;
        }
        part.isAtOrigin = origin.toBool(false);
        // A part at the origin needs no level or connector; any that are present are not checked
        // and are not written back.
        if (!part.isAtOrigin) {
            if (!isWholeNumber(object.value(kLevel), 1)) {
                error = at + QStringLiteral("\"level\" is not a level number from 1");
                return false;
            }
            if (!isWholeNumber(object.value(kConnector), 0)) {
                error = at + QStringLiteral("\"connector\" is not a connector number from 0");
                return false;
            }
            // Level 1 in the file becomes 0 here, while connectors count from 0 in both places.
            part.level = object.value(kLevel).toInt() - 1;
            part.connector = object.value(kConnector).toInt();
        }
        if (!readParts(object.value(kParts), at, depth + 1, part.parts, error))
            return false;
        // All known members are taken out, even unused ones. An "origin" left in here would come
        // back when a part is written on a connector, since writeParts inserts that member only
        // when it is true.
        part.otherMembers = withoutMembers(object, {kFile, kOrigin, kLevel, kConnector, kParts});
        parts.push_back(std::move(part));
    }
    return true;
}

QJsonArray writeParts(const std::vector<UnitPart>& parts)
{
    QJsonArray list;
    for (const UnitPart& part : parts) {
        // Starting from the unknown members lets the inserts below win over any member of the same
        // name.
        QJsonObject object = part.otherMembers;
        object.insert(kFile, part.file);
        if (part.isAtOrigin) {
            object.insert(kOrigin, true);
        } else {
            object.insert(kLevel, part.level + 1);
            object.insert(kConnector, part.connector);
        }
        if (!part.parts.empty())
            object.insert(kParts, writeParts(part.parts));
        list.append(object);
    }
    return list;
}

} // namespace

bool isUnitFileName(const QString& fileName)
{
    return QFileInfo(fileName).suffix().compare(QLatin1String(kUnitSuffix), Qt::CaseInsensitive) == 0;
}

bool readUnitFile(const QString& fileName, Unit& unit, QString& error)
{
    // Emptied first and assigned only after everything has been read, so a failure at any step
    // leaves no half-read unit behind.
    unit = Unit();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    if (file.size() > kMaxUnitFileBytes) {
        error = QStringLiteral("the file is larger than a unit file can be");
        return false;
    }
    QJsonParseError parse;
    // The read has its own bound, so a file that grows after the size check still cannot fill
    // memory.
    const QJsonDocument document = QJsonDocument::fromJson(file.read(kMaxUnitFileBytes + 1), &parse);
    if (parse.error != QJsonParseError::NoError) {
        error = QStringLiteral("not JSON: %1 at byte %2").arg(parse.errorString()).arg(parse.offset);
        return false;
    }
    if (!document.isObject()) {
        error = QStringLiteral("the file holds no JSON object");
        return false;
    }
    const QJsonObject root = document.object();
    if (!root.value(kModel).isString() || root.value(kModel).toString().isEmpty()) {
        error = QStringLiteral("the unit names no \"model\"");
        return false;
    }
    Unit read;
    read.model = root.value(kModel).toString();
    if (!readParts(root.value(kParts), QString(), 1, read.parts, error))
        return false;
    read.otherMembers = withoutMembers(root, {kModel, kParts});
    unit = std::move(read);
    return true;
}

bool writeUnitFile(const QString& fileName, const Unit& unit, QString& error)
{
    QJsonObject root = unit.otherMembers;
    root.insert(kModel, unit.model);
    // Written even when there are no parts, unlike the nested lists, which are left out when
    // empty.
    root.insert(kParts, writeParts(unit.parts));
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }
    // The result needs no check here: QSaveFile remembers a write error, and commit then fails and
    // leaves the target alone.
    file.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

// Relative to the unit's folder: for /a/units/x.orvaunit, the file /a/pies/body.pie becomes
// ../pies/body.pie.
QString unitRelativePath(const QString& unitFileName, const QString& absoluteFile)
{
    return QFileInfo(unitFileName).absoluteDir().relativeFilePath(absoluteFile);
}

// cleanPath folds the ".." steps, so ../pies/body.pie gives /a/pies/body.pie again. A name that is
// already absolute keeps its own folder.
QString unitAbsolutePath(const QString& unitFileName, const QString& namedFile)
{
    return QDir::cleanPath(QFileInfo(unitFileName).absoluteDir().absoluteFilePath(namedFile));
}
