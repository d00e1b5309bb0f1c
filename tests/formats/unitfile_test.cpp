#include "unitfile.h"

#include "tempdir.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

QString qt(const std::string& text)
{
    return QString::fromStdString(text);
}

Unit readOk(const std::string& path)
{
    Unit unit;
    QString error;
    EXPECT_TRUE(readUnitFile(qt(path), unit, error)) << error.toStdString();
    return unit;
}

} // namespace

// A body with a weapon on level 1's connector 0, a mount on the weapon, and a track at the
// origin: levels counted from 1 in the file are from 0 once read.
TEST(UnitFile, ReadsPartsOnPartsAndAtTheOrigin)
{
    TempDir dir;
    const Unit unit = readOk(dir.write("tank.orvaunit", R"({"model": "body.pie", "parts": [
        {"file": "weapon.pie", "level": 1, "connector": 0,
         "parts": [{"file": "mount.pie", "level": 2, "connector": 3}]},
        {"file": "track-left.pie", "origin": true}]})"));
    EXPECT_EQ(unit.model, QStringLiteral("body.pie"));
    ASSERT_EQ(unit.parts.size(), 2u);
    const UnitPart& weapon = unit.parts[0];
    EXPECT_EQ(weapon.file, QStringLiteral("weapon.pie"));
    EXPECT_FALSE(weapon.isAtOrigin);
    EXPECT_EQ(weapon.level, 0);
    EXPECT_EQ(weapon.connector, 0);
    ASSERT_EQ(weapon.parts.size(), 1u);
    EXPECT_EQ(weapon.parts[0].file, QStringLiteral("mount.pie"));
    EXPECT_EQ(weapon.parts[0].level, 1);
    EXPECT_EQ(weapon.parts[0].connector, 3);
    EXPECT_TRUE(unit.parts[1].isAtOrigin);
    EXPECT_TRUE(unit.parts[1].parts.empty());
}

// Members ORVA does not know, at the top and in a part, come back from a rewrite as they were;
// what ORVA knows is written as it holds it now.
TEST(UnitFile, KeepsUnknownMembersWhenRewritten)
{
    TempDir dir;
    const std::string path = dir.write("unit.orvaunit", R"({"model": "body.pie", "author": "K", "parts": [
        {"file": "w.pie", "level": 1, "connector": 0, "note": {"colour": [1, 2]}}]})");
    Unit unit = readOk(path);
    unit.parts[0].connector = 2;
    QString error;
    ASSERT_TRUE(writeUnitFile(qt(path), unit, error)) << error.toStdString();

    const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(readFile(path))).object();
    EXPECT_EQ(root.value("author").toString(), QStringLiteral("K"));
    const QJsonObject part = root.value("parts").toArray().at(0).toObject();
    EXPECT_EQ(part.value("note").toObject().value("colour").toArray().at(1).toInt(), 2);
    EXPECT_EQ(part.value("connector").toInt(), 2);
    EXPECT_EQ(part.value("level").toInt(), 1);
    EXPECT_FALSE(part.contains("origin"));

    const Unit again = readOk(path);
    EXPECT_EQ(again.parts[0].otherMembers, unit.parts[0].otherMembers);
    EXPECT_EQ(again.otherMembers, unit.otherMembers);
}

// A unit written and read again holds the same parts, the origin's without level or connector.
TEST(UnitFile, WrittenUnitReadsBackTheSame)
{
    TempDir dir;
    Unit unit;
    unit.model = QStringLiteral("bodies/body.pie");
    UnitPart track;
    track.file = QStringLiteral("../tracks/left.pie");
    track.isAtOrigin = true;
    UnitPart gun;
    gun.file = QStringLiteral("gun.pie");
    gun.level = 2;
    gun.connector = 1;
    UnitPart turret;
    turret.file = QStringLiteral("turret.pie");
    turret.isAtOrigin = true;
    turret.parts = {gun};
    unit.parts = {track, turret};
    const std::string path = dir.file("u.orvaunit");
    QString error;
    ASSERT_TRUE(writeUnitFile(qt(path), unit, error)) << error.toStdString();
    // The gun's level 2 is the window's level 3.
    EXPECT_NE(readFile(path).find("\"level\": 3"), std::string::npos) << readFile(path);

    const Unit read = readOk(path);
    EXPECT_EQ(read.model, unit.model);
    ASSERT_EQ(read.parts.size(), 2u);
    EXPECT_EQ(read.parts[0].file, track.file);
    EXPECT_TRUE(read.parts[0].isAtOrigin);
    ASSERT_EQ(read.parts[1].parts.size(), 1u);
    EXPECT_EQ(read.parts[1].parts[0].level, 2);
    EXPECT_EQ(read.parts[1].parts[0].connector, 1);
}

// A part's file is named relative to the unit's folder, and found again from there wherever
// the window's own folder is.
TEST(UnitFile, PathsAreRelativeToTheUnitFile)
{
    TempDir dir;
    std::filesystem::create_directories(dir.file("units"));
    const QString unitPath = qt(dir.file("units/tank.orvaunit"));
    const QString part = qt(dir.file("weapons/gun.pie"));
    EXPECT_EQ(unitRelativePath(unitPath, part), QStringLiteral("../weapons/gun.pie"));
    EXPECT_EQ(unitAbsolutePath(unitPath, QStringLiteral("../weapons/gun.pie")), part);
    EXPECT_EQ(unitAbsolutePath(unitPath, QStringLiteral("gun.pie")), qt(dir.file("units/gun.pie")));
    EXPECT_TRUE(isUnitFileName(QStringLiteral("a/T.OrvaUnit")));
    EXPECT_FALSE(isUnitFileName(QStringLiteral("a/t.pie")));
}

// Whatever is wrong is named in one line, and nothing half-read is left.
TEST(UnitFile, RefusesBadUnitsWithTheReason)
{
    struct Case {
        const char* text;
        const char* reason;
    };
    const Case cases[] = {
        {"", "not JSON"},
        {"[1]", "no JSON object"},
        {R"({"parts": []})", "names no \"model\""},
        {R"({"model": 3})", "names no \"model\""},
        {R"({"model": "b.pie", "parts": {}})", "\"parts\" is not a list"},
        {R"({"model": "b.pie", "parts": [3]})", "part 1: is not an object"},
        {R"({"model": "b.pie", "parts": [{"level": 1, "connector": 0}]})", "part 1: names no \"file\""},
        {R"({"model": "b.pie", "parts": [{"file": "w.pie", "level": 0, "connector": 0}]})", "part 1: \"level\""},
        {R"({"model": "b.pie", "parts": [{"file": "w.pie", "level": 1.5, "connector": 0}]})", "part 1: \"level\""},
        {R"({"model": "b.pie", "parts": [{"file": "w.pie", "level": 1}]})", "part 1: \"connector\""},
        {R"({"model": "b.pie", "parts": [{"file": "w.pie", "level": 1, "connector": -1}]})", "part 1: \"connector\""},
        {R"({"model": "b.pie", "parts": [{"file": "w.pie", "origin": "yes"}]})", "part 1: \"origin\""},
        {R"({"model": "b.pie", "parts": [{"file": "w.pie", "origin": true},
             {"file": "t.pie", "origin": true, "parts": [{"file": "g.pie"}]}]})",
         "part 2: part 1: \"level\""},
    };
    TempDir dir;
    for (const Case& c : cases) {
        Unit unit;
        unit.model = QStringLiteral("left over");
        QString error;
        EXPECT_FALSE(readUnitFile(qt(dir.write("bad.orvaunit", c.text)), unit, error)) << c.text;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << c.text << " gave " << error.toStdString();
        EXPECT_TRUE(unit.model.isEmpty() && unit.parts.empty()) << c.text;
    }

    // Parts nested without end are refused before the reader goes down them all.
    std::string deep = R"({"model": "b.pie", "parts": )";
    for (int i = 0; i < 40; ++i)
        deep += R"([{"file": "p.pie", "origin": true, "parts": )";
    deep += "[]";
    for (int i = 0; i < 40; ++i)
        deep += "}]";
    deep += "}";
    Unit unit;
    QString error;
    EXPECT_FALSE(readUnitFile(qt(dir.write("deep.orvaunit", deep)), unit, error));
    EXPECT_TRUE(error.contains(QStringLiteral("nested"))) << error.toStdString();

    EXPECT_FALSE(readUnitFile(qt(dir.file("absent.orvaunit")), unit, error));
    EXPECT_FALSE(error.isEmpty());
}
