/*
 * Checks that file names of arbitrary bytes survive the way through QString and back, and that
 * they are shown with unprintable bytes escaped. Both tests call keepFileNameBytes before their
 * first conversion, since the conversions they check depend on it. The second test also takes such
 * a name through a real directory.
 */
#include "filenames.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "tempdir.h"

#include <string>

TEST(FileNames, EveryByteStringComesBackFromQtAsTheSameBytes)
{
    keepFileNameBytes();
    // Most are not valid UTF-8: a byte that never occurs in it, a sequence cut short, an overlong
    // form, encoded surrogates and a value above U+10FFFF.
    const std::string names[] = {
        "tank.pie",
        "Panzer \xc3\xa4\xe2\x82\xac\xf0\x9f\x9a\x80.pie",
        "odd\xff.pie",
        "\x80\x81\xfe",
        "a\xe2\x82",
        "\xc0\xaf",
        "\xed\xa0\x80\xed\xb0\x80",
        "\xf4\x90\x80\x80",
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const QString text = QFile::decodeName(QByteArray::fromStdString(name));
        EXPECT_EQ(QFile::encodeName(text).toStdString(), name);
        EXPECT_EQ(text.toLocal8Bit().toStdString(), name);
    }
    // UTF-8 is read as the text it is.
    EXPECT_EQ(QString::fromLocal8Bit("Panzer \xc3\xa4"), QStringLiteral("Panzer \u00e4"));
}

TEST(FileNames, AFileOfAnyNameIsFoundListedAndShownEscaped)
{
    keepFileNameBytes();
    TempDir dir;
    const std::string name = "odd\xff\x1b[2J.pie";
    dir.write(name, "PIE 3\n");
    const QString path = QFile::decodeName(QByteArray::fromStdString(dir.file(name)));
    EXPECT_TRUE(QFileInfo::exists(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("PIE 3\n"));
    const QStringList listed = QDir(QString::fromStdString(dir.path().string())).entryList(QDir::Files);
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(QFile::encodeName(listed.front()).toStdString(), name);
    // Byte 0xff becomes the four characters \xff, and the escape character becomes \x1b, so no
    // terminal sequence is left.
    EXPECT_EQ(shownFileName(listed.front()).toStdString(), "odd\\xff\\x1b[2J.pie");
}
