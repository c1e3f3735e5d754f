// Slide list files: the line rules of reading as a table, a list written and read back, and
// writes that fail (a file system that takes only a few bytes, a missing folder) leaving the
// earlier file as it was.
#include "util/SlideListFile.h"
#include "tests/support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

using wexaUtil::SlideListFile;

QString qpath(const std::string& path) {
    return QString::fromStdString(path);
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

TEST(SlideListFile, EachNonEmptyLineIsOneEntryTakenWhole) {
    struct Case {
        const char* what;
        QByteArray text;
        QStringList entries;
    };
    const Case cases[] = {
        {"empty file", "", {}},
        {"LF ends", "/a/one.png\n/b/two.jpg\n", {"/a/one.png", "/b/two.jpg"}},
        {"CR LF ends", "/a/one.png\r\n/b/two.jpg\r\n", {"/a/one.png", "/b/two.jpg"}},
        {"no end on the last line", "/a/one.png\n/b/two.jpg", {"/a/one.png", "/b/two.jpg"}},
        {"blank lines skipped", "\n\r\n/a/one.png\n\n\r\n/b/two.jpg\n\n", {"/a/one.png", "/b/two.jpg"}},
        {"spaces kept", "  /a/with space.png \n", {"  /a/with space.png "}},
        {"a line of spaces is an entry", " \n", {" "}},
        {"a CR inside a line stays", "/a/x\ry.png\n", {"/a/x\ry.png"}},
        {"local 8-bit text", "/a/\xc3\xa4.png\n", {QString::fromUtf8("/a/\xc3\xa4.png")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SlideListFile::parse(c.text), c.entries);
    }
}

TEST(SlideListFile, AWrittenListReadsBackInOrder) {
    varnelTest::TempDir dir;
    const QString path = qpath(dir.file("show.txt"));
    const QStringList list{"/shows/b.png", "/shows/a.png", QString::fromUtf8("/shows/\xc3\xa9t\xc3\xa9.jpg"),
                           "/shows/b.png"};
    ASSERT_TRUE(SlideListFile::write(path, list));
    EXPECT_EQ(readAll(path), list.join('\n').toLocal8Bit() + '\n');
    QStringList back{"left over"};
    ASSERT_TRUE(SlideListFile::read(path, back));
    EXPECT_EQ(back, list);

    // An empty list writes an empty file.
    ASSERT_TRUE(SlideListFile::write(path, {}));
    EXPECT_EQ(readAll(path), QByteArray());

    // A file that cannot be opened gives no entries.
    back = list;
    QString why;
    EXPECT_FALSE(SlideListFile::read(qpath(dir.file("missing.txt")), back, &why));
    EXPECT_TRUE(back.isEmpty());
    EXPECT_FALSE(why.isEmpty());
}

TEST(SlideListFile, FilesThatAreNoSlideListsAreRefused) {
    varnelTest::TempDir dir;
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* why;
    };
    QByteArray huge(SlideListFile::MaxFileBytes + 1, 'a');
    for (qsizetype i = 100; i < huge.size(); i += 100)
        huge[i] = '\n';
    const Case cases[] = {
        {"a picture chosen by mistake", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "not a text file"},
        {"a zero byte in a line", QByteArray("/shows/a.png\n/shows/b\0.png\n", 28), "not a text file"},
        {"more than a slide list can be", huge, "larger than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = qpath(dir.file("list.txt"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(c.bytes), c.bytes.size());
        f.close();
        QStringList entries{"left over"};
        QString why;
        EXPECT_FALSE(SlideListFile::read(path, entries, &why));
        EXPECT_TRUE(entries.isEmpty());
        EXPECT_TRUE(why.contains(QLatin1String(c.why))) << why.toStdString();
    }
    // Exactly the largest size still reads.
    huge.chop(1);
    const QString path = qpath(dir.file("largest.txt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(huge), huge.size());
    f.close();
    QStringList entries;
    EXPECT_TRUE(SlideListFile::read(path, entries));
    EXPECT_EQ(entries.size(), huge.count('\n') + (huge.endsWith('\n') ? 0 : 1));
}

TEST(SlideListFile, AFailedWriteLeavesTheEarlierFileWhole) {
    varnelTest::TempDir dir;
    const QString path = qpath(dir.file("show.txt"));
    const QStringList before{"/shows/one.png", "/shows/two.png"};
    ASSERT_TRUE(SlideListFile::write(path, before));
    const QByteArray earlier = readAll(path);

    // The file system takes no file larger than 64 bytes: the new list cannot be written
    // whole, so it must not replace the old one.
    QStringList longer;
    for (int i = 0; i < 50; ++i)
        longer << QStringLiteral("/shows/slide%1.png").arg(i);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString why;
    const bool written = SlideListFile::write(path, longer, &why);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(readAll(path), earlier);

    // A path that would not read back as itself is refused, and the earlier file stays.
    for (const QString& bad : {QStringLiteral("/shows/two\nlines.png"), QStringLiteral("/shows/cr.png\r")}) {
        why.clear();
        EXPECT_FALSE(SlideListFile::write(path, {QStringLiteral("/shows/fine.png"), bad}, &why));
        EXPECT_TRUE(why.contains(QStringLiteral("line break"))) << why.toStdString();
        EXPECT_EQ(readAll(path), earlier);
    }

    // A folder that does not exist: false, with a reason.
    why.clear();
    EXPECT_FALSE(SlideListFile::write(qpath(dir.file("no-such-folder/show.txt")), before, &why));
    EXPECT_FALSE(why.isEmpty());
}

} // namespace
