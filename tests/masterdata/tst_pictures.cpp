/*
 * Drives the picture form of an owner record through its buttons and checks what ends up on
 * screen, in the recorded messages and in ImgDataInfo. Pictures are made in memory or as temporary
 * files, reach the form through PictureStore::add() or a replaced file dialog, and are read back
 * with stored(). One logged-in session serves the whole run; init() empties the picture table
 * before each test function and data row, so a test starts without pictures but not with fresh
 * system parameters.
 */
#include "core/ImageCompress.h"
#include "masterdata/PictureStore.h"
#include "masterdata/UntFixImageInfo.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QBuffer>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <memory>

// Tests give their pictures an owner number of their own, except 7, which rotationOfEveryFormat()
// and storedStreams() share. That works because init() removes the rows in between; the last row
// of a number is then the one the running test stored.
class TestPictureManager : public QObject
{
    Q_OBJECT

private:
    // Made in initTestCase() rather than at construction, so that a database that can't be reached
    // is reported as a test failure with its error text. The helpers below dereference it without
    // a check.
    std::unique_ptr<TestSession> session;
    // Holds the files to load, save and print. QTemporaryDir deletes the folder with its contents
    // when the test object goes, so a file name can't collide with one from an earlier run.
    QTemporaryDir dir;

    QSqlDatabase db() { return session->dm().db(); }
    // QVERIFY2 returns from this helper, not from its caller: a failed statement marks the test as
    // failed, but the caller's next lines still run.
    void exec(const QString& sql) { QVERIFY2(session->exec(sql), qPrintable(sql)); }
    QVariant value(const QString& sql) { return session->value(sql); }

    // A bitmap file of noise: 54 header bytes + width * height * 3 (width a
    // multiple of 4, so no row padding).
    QString photoFile(const QString& name, int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB888);
        // The fixed seed gives the same pixels at each run, so the size limit checked in
        // addCompressesLargeFiles() can't pass once and fail the next time. Noise also has no
        // smooth areas that would make the file shrink easily.
        QRandomGenerator random(42);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, qRgb(random.bounded(256), random.bounded(256), random.bounded(256)));
        const QString path = dir.filePath(name);
        image.save(path, "BMP");
        return path;
    }
    // Encodes in memory. The format has to be named, since a buffer has no file suffix from which
    // QImage could choose one.
    static QByteArray bytesOf(const QImage& image, const char* format)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format);
        return bytes;
    }
    static QImage sample()
    {
        // Three by two, so a quarter turn shows in the size, and with six different colours, so a
        // misplaced pixel shows as well.
        QImage image(3, 2, QImage::Format_RGB32);
        const QRgb colors[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255),
                               qRgb(255, 255, 0), qRgb(0, 255, 255), qRgb(255, 0, 255)};
        // Fills row by row: i = 4 gives column 4 % 3 = 1 and row 4 / 3 = 1, which becomes cyan.
        for (int i = 0; i < 6; ++i)
            image.setPixel(i % 3, i / 3, colors[i]);
        return image;
    }
    // A 32 × 16 picture of 8 × 8 blocks (JPEG's own blocks, so a re-encoded
    // copy stays close) in the given format.
    static QImage blocks(QImage::Format format)
    {
        QImage image(32, 16, format);
        const QList<QRgb> palette = {qRgb(200, 30, 30), qRgb(30, 160, 40), qRgb(20, 40, 200),
                                     qRgb(240, 220, 40), qRgb(250, 250, 250), qRgb(10, 10, 10)};
        // The colour table has to be there before the pixels: in an indexed image setPixel() takes
        // an index, and QImage rejects one that lies outside the table.
        if (format == QImage::Format_Indexed8)
            image.setColorTable(palette);
        if (format == QImage::Format_Mono)
            image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                // Numbers the blocks 0 to 6: x = 20, y = 9 gives 2 + 3 * 1 = 5. In the palette 6
                // wraps to entry 0, in the 1-bit picture odd and even blocks alternate along a
                // row, and in the gray picture block 5 gets the level 150. Neighbouring blocks
                // therefore differ, and a turn in the wrong direction can't look right.
                const int block = x / 8 + 3 * (y / 8);
                if (format == QImage::Format_Indexed8)
                    image.setPixel(x, y, uint(block % palette.size()));
                else if (format == QImage::Format_Mono)
                    image.setPixel(x, y, uint(block % 2));
                else
                    image.setPixel(x, y, qRgb(block * 30, block * 30, block * 30));
            }
        return image;
    }
    // The mean difference of two pictures of one size over every channel.
    static double meanDifference(const QImage& a, const QImage& b)
    {
        // The loops follow the size of a, so the caller has to compare the sizes first, and a must
        // not be empty because its area is the divisor. Equal pictures give 0, black against white
        // gives 255.
        double sum = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y);
                const QRgb q = b.pixel(x, y);
                sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
            }
        return sum / (3.0 * a.width() * a.height());
    }
    // Returns the newest picture of the owner, taking the highest ImgRecNum as newest. Flag 6 is
    // the value under which rows added with imServiceOrder are found. A failed query and a missing
    // row both give an empty array, so comparing with real bytes fails in either case.
    QByteArray stored(int owner)
    {
        QSqlQuery q(db());
        q.prepare("select PrcImge from ImgDataInfo where FixNum = ? and Flag = 6 order by ImgRecNum desc limit 1");
        q.addBindValue(owner);
        return q.exec() && q.next() ? q.value(0).toByteArray() : QByteArray();
    }
    // Lists the pictures before showing the form. Listing can already bring up a message, as
    // storedStreams() expects, so a MessageRecorder has to exist before this call. The tests end
    // the form with close().
    TFrmFixImageInfo* open(int owner, bool readOnly = false)
    {
        auto* form = new TFrmFixImageInfo(owner, QStringLiteral("SH0001"), imServiceOrder, readOnly);
        form->listPictures();
        form->show();
        return form;
    }

private slots:
    void initTestCase()
    {
        // The order matters: the session brings the database, the login needs the database, and
        // the tests need both.
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        QVERIFY(dir.isValid());
    }
    void cleanupTestCase() { session.reset(); }
    void init() { exec("delete from ImgDataInfo"); }

    void ownerWithoutPictures()
    {
        // Earlier forms and the login may have left log rows. Emptying the table lets the
        // aggregate at the end contain just the entry and the exit of this form, in the order of
        // i_id.
        exec("delete from z_sys_log");
        TFrmFixImageInfo* form = ShowPictures(1, QStringLiteral("SH0001"), imServiceOrder, 0);
        QCOMPARE(form->LabCode->text(), QStringLiteral("SH0001"));
        QCOMPARE(form->LabCount->text(), QString());
        QCOMPARE(form->currentId(), -1);
        QVERIFY(form->ImageBox->pixmap().isNull());
        // Collects the captions of the enabled buttons and compares the full set, so a button
        // enabled by mistake fails the test just like one that is missing. Both lists are sorted
        // because findChildren() follows the object tree, not the order in which the captions are
        // written here.
        QStringList enabled;
        for (QPushButton* b : form->findChildren<QPushButton*>())
            if (b->isEnabled())
                enabled << b->text();
        enabled.sort();
        QStringList expected{"新增", "退出", "另存", "放大", "缩小", "压缩", "旋转", "全图", "打印", "关闭", "原始"};
        expected.sort();
        QCOMPARE(enabled, expected);
        form->close();
        QCOMPARE(value("select string_agg(c_menu || ':' || c_remarks, ',' order by i_id) from z_sys_log").toString(),
                 QStringLiteral("图片管理:进入图片管理,图片管理:退出图片管理"));
    }

    void addCompressesLargeFiles_data()
    {
        // The two heights give files on either side of the size from which a picture is
        // compressed. They bracket that size without fixing it, and the third row shows that a
        // large file alone is not enough.
        QTest::addColumn<int>("shrink");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("compressed");
        // 200 * 500 * 3 + 54 = 300,054 bytes; 200 * 333 * 3 + 54 = 199,854 bytes
        QTest::newRow("shrink, large") << 1 << 500 << true;
        QTest::newRow("shrink, small") << 1 << 333 << false;
        QTest::newRow("no shrink, large") << 0 << 500 << false;
    }
    void addCompressesLargeFiles()
    {
        QFETCH(int, shrink);
        QFETCH(int, height);
        QFETCH(bool, compressed);
        // The parameter belongs to the shared data module and outlives the form. The rows here and
        // compressButtonThenSave() therefore set the value they need before they open a form.
        session->dm().SysParams[24] = shrink;
        const QString path = photoFile(QStringLiteral("photo%1.bmp").arg(height), 200, height);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray original = file.readAll();
        MessageRecorder rec;
        TFrmFixImageInfo* form = open(2);
        // Stands in for the file dialog, which would otherwise wait for a user. It has to be set
        // before "BtnLoad" is clicked, and it captures the path by value.
        form->setOpenFileProvider([path] { return path; });
        QVERIFY(FormDriver::click(form, "BtnAdd"));
        QVERIFY(!form->BtnAdd->isEnabled());
        QVERIFY(FormDriver::click(form, "BtnLoad"));
        QCOMPARE(form->picture().size(), QSize(200, height));
        QVERIFY(FormDriver::click(form, "BtnSave"));
        QVERIFY(rec.texts().isEmpty());
        QCOMPARE(form->mode(), TFrmFixImageInfo::Mode::Browsing);
        QCOMPARE(form->LabCount->text(), QStringLiteral("1张"));
        const QByteArray saved = stored(2);
        if (compressed) {
            // FF D8 are the bytes that start a JPEG stream, so the bitmap was really re-encoded.
            // The bound is 300,054 / 4 = 75,013 bytes after integer division.
            QVERIFY(saved.startsWith("\xFF\xD8"));
            QVERIFY(saved.size() < original.size() / 4);
        } else {
            // Byte for byte the file that was loaded: an uncompressed picture is stored as it was
            // read and not decoded and written again.
            QCOMPARE(saved, original);
        }
        form->close();
        session->dm().SysParams[24] = 0;
    }

    void compressButtonThenSave()
    {
        // With the parameter off, saving does not compress by itself, so a compressed result can
        // come from the button alone.
        session->dm().SysParams[24] = 0;
        const QString path = photoFile(QStringLiteral("big.bmp"), 200, 500);
        MessageRecorder rec;
        TFrmFixImageInfo* form = open(3);
        form->setOpenFileProvider([path] { return path; });
        QVERIFY(FormDriver::click(form, "BtnAdd"));
        QVERIFY(FormDriver::click(form, "BtnLoad"));
        QVERIFY(FormDriver::click(form, "BtnCompress"));
        QCOMPARE(rec.texts(), QStringList{"压缩图片成功.."});
        // Adding, loading and compressing work on the form's picture; the row appears with
        // "BtnSave".
        QCOMPARE(value("select count(*) from ImgDataInfo").toInt(), 0);
        QVERIFY(FormDriver::click(form, "BtnSave"));
        // Compares with compressing the same file directly. This needs an encoder that gives equal
        // bytes for equal pixels, and it would fail if saving compressed the picture a second
        // time.
        QCOMPARE(stored(3), CompressImage(QImage(path)));
        form->close();
    }

    void fileThatIsNoPicture()
    {
        // The suffix promises a JPEG but the content is text, so the load has to fail on the
        // content. The second load fails earlier, on a path that doesn't exist, and must give the
        // same message.
        const QString path = dir.filePath(QStringLiteral("note.jpg"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
        f.close();
        MessageRecorder rec;
        TFrmFixImageInfo* form = open(4);
        QVERIFY(FormDriver::click(form, "BtnAdd"));
        form->setOpenFileProvider([path] { return path; });
        QVERIFY(FormDriver::click(form, "BtnLoad"));
        form->setOpenFileProvider([this] { return dir.filePath(QStringLiteral("missing.jpg")); });
        QVERIFY(FormDriver::click(form, "BtnLoad"));
        QCOMPARE(rec.texts(), (QStringList{"打开图片文件异常..", "打开图片文件异常.."}));
        // an empty box is not stored; cancelling leaves no row behind
        QVERIFY(FormDriver::click(form, "BtnSave"));
        // The refused save leaves the form in its adding state, which is why "BtnCancel" can still
        // be clicked and "BtnAdd" is enabled again only after that.
        QCOMPARE(rec.texts().last(), QStringLiteral("请先添加图片！"));
        QVERIFY(FormDriver::click(form, "BtnCancel"));
        QCOMPARE(value("select count(*) from ImgDataInfo").toInt(), 0);
        QVERIFY(form->BtnAdd->isEnabled());
        form->close();
    }

    void rotation()
    {
        const QImage image = sample();
        const QImage once = RotateQuarter(image);
        QCOMPARE(once.size(), QSize(2, 3));
        // A clockwise quarter: the pixel at (x, y) moves to (height - 1 - y, x). The blue one at
        // (2, 0) lands at (1, 2), and the top left corner lands at the top right.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                QCOMPARE(once.pixel(2 - 1 - y, x), image.pixel(x, y));

        QVERIFY(PictureStore::add(db(), 5, imServiceOrder, bytesOf(image, "BMP")));
        MessageRecorder rec;
        TFrmFixImageInfo* form = open(5);
        // Taken from the form rather than from sample(), so the comparison after four turns
        // measures the turns and not the decoding.
        const QImage first = form->picture();
        for (int i = 0; i < 4; ++i)
            QVERIFY(FormDriver::click(form, "BtnRotate"));
        // QImage compares the format too, and images with equal pixels but different formats are
        // unequal. Converting both sides leaves only the pixels to compare.
        QCOMPARE(form->picture().convertToFormat(QImage::Format_RGB32), first.convertToFormat(QImage::Format_RGB32));
        // a turned picture is stored turned
        QVERIFY(FormDriver::click(form, "BtnRotate"));
        // Five turns in total leave one quarter, so 3 × 2 becomes 2 × 3. The turn came before
        // "BtnEdit", so going into editing must keep the turned picture instead of reading the
        // stored one again.
        QVERIFY(FormDriver::click(form, "BtnEdit"));
        QVERIFY(FormDriver::click(form, "BtnSave"));
        QCOMPARE(DecodePicture(stored(5)).size(), QSize(2, 3));
        QVERIFY(rec.texts().isEmpty());
        form->close();
    }

    // Every picture format turns by its pixels: a quarter moves (x, y) to
    // (height - 1 - y, x), four quarters give the picture back, and the
    // manager stores the turned picture.
    void rotationOfEveryFormat_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QByteArray>("fileFormat");
        // States the format expected after decoding. Without this check a decoder that widened the
        // picture to 32 bits would let the test pass without RotateQuarter() ever seeing a
        // paletted, 1-bit or gray image.
        QTest::addColumn<int>("decodedFormat");
        QTest::newRow("8-bit paletted BMP") << int(QImage::Format_Indexed8) << QByteArray("BMP")
                                            << int(QImage::Format_Indexed8);
        QTest::newRow("1-bit BMP") << int(QImage::Format_Mono) << QByteArray("BMP") << int(QImage::Format_Mono);
        QTest::newRow("grayscale JPEG") << int(QImage::Format_Grayscale8) << QByteArray("JPEG")
                                        << int(QImage::Format_Grayscale8);
    }
    void rotationOfEveryFormat()
    {
        QFETCH(int, format);
        QFETCH(QByteArray, fileFormat);
        QFETCH(int, decodedFormat);
        const QByteArray file = bytesOf(blocks(QImage::Format(format)), fileFormat.constData());
        const QImage image = DecodePicture(file);
        QCOMPARE(int(image.format()), decodedFormat);

        const QImage once = RotateQuarter(image);
        QCOMPARE(once.size(), QSize(16, 32));
        // pixel() returns the colour, looked up in the colour table where there is one. A turn
        // that moved the indexes but lost the table would fail here. For the 32 × 16 picture (31,
        // 0) has to arrive at (15, 31).
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                QCOMPARE(once.pixel(image.height() - 1 - y, x), image.pixel(x, y));
        QImage four = image;
        for (int i = 0; i < 4; ++i)
            four = RotateQuarter(four);
        QCOMPARE(four.convertToFormat(QImage::Format_RGB32), image.convertToFormat(QImage::Format_RGB32));

        // "旋转" then "保存": the stored JPEG is the turned picture, within
        // what re-encoding changes
        QVERIFY(PictureStore::add(db(), 7, imServiceOrder, file));
        MessageRecorder rec;
        TFrmFixImageInfo* form = open(7);
        QVERIFY(FormDriver::click(form, "BtnRotate"));
        QVERIFY(FormDriver::click(form, "BtnEdit"));
        QVERIFY(FormDriver::click(form, "BtnSave"));
        const QImage saved = DecodePicture(stored(7));
        QCOMPARE(saved.size(), QSize(16, 32));
        // The sizes were compared just before, as meanDifference() requires. The limit of 10 out
        // of 255 leaves room for JPEG losses, while a picture turned the wrong way moves whole
        // blocks and differs by far more.
        QVERIFY2(meanDifference(saved, once) < 10, qPrintable(QString::number(meanDifference(saved, once))));
        QVERIFY(rec.texts().isEmpty());
        form->close();
    }

    void zoom()
    {
        QVERIFY(PictureStore::add(db(), 6, imServiceOrder, bytesOf(sample(), "BMP")));
        MessageRecorder rec;
        TFrmFixImageInfo* form = open(6);
        // A resizable scroll area sets the size of its widget itself and would undo the resize()
        // calls below.
        form->ScrollPanel->setWidgetResizable(false);
        form->ImageBox->resize(100, 60);
        QVERIFY(FormDriver::click(form, "BtnZoomOut"));
        // The steps are a tenth of the current size: 100 × 60 shrinks to 90 × 54, and growing that
        // gives 99 × 59, the 59.4 losing its fraction. Zooming out and in again does not return to
        // the starting size.
        QCOMPARE(form->ImageBox->size(), QSize(90, 54));
        QVERIFY(FormDriver::click(form, "BtnZoomIn"));
        QCOMPARE(form->ImageBox->size(), QSize(99, 59));
        // At this size a further step is refused with a message and the box stays as it is.
        // "BtnOriginal" is not bound by that limit: it goes straight down to the picture's own 3 ×
        // 2.
        form->ImageBox->resize(60, 40);
        QVERIFY(FormDriver::click(form, "BtnZoomOut"));
        QCOMPARE(rec.texts(), QStringList{"已经非常小了，不能再继续缩小！"});
        QCOMPARE(form->ImageBox->size(), QSize(60, 40));
        QVERIFY(FormDriver::click(form, "BtnOriginal"));
        QCOMPARE(form->ImageBox->size(), QSize(3, 2));
        QVERIFY(FormDriver::click(form, "BtnFit"));
        QVERIFY(form->ScrollPanel->widgetResizable());
        form->close();
    }

    void storedStreams_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<bool>("shown");
        QTest::newRow("bitmap") << bytesOf(sample(), "BMP") << true;
        QTest::newRow("jpeg") << bytesOf(sample(), "JPEG") << true;
        QTest::newRow("no picture") << QByteArray("garbage bytes") << false;
    }
    void storedStreams()
    {
        QFETCH(QByteArray, stream);
        QFETCH(bool, shown);
        // The store accepts bytes that are no picture; they are noticed when the form tries to
        // show them.
        QVERIFY(PictureStore::add(db(), 7, imServiceOrder, stream));
        MessageRecorder rec;
        TFrmFixImageInfo* form = open(7);
        // The decoded picture and the box have to agree: both filled, or both empty together with
        // the message.
        QCOMPARE(!form->picture().isNull(), shown);
        QCOMPARE(!form->ImageBox->pixmap().isNull(), shown);
        if (shown) {
            QVERIFY(rec.texts().isEmpty());
            QCOMPARE(form->picture().size(), QSize(3, 2));
        } else {
            QCOMPARE(rec.texts(), QStringList{"显示图片异常.."});
            QCOMPARE(rec.last().title, QStringLiteral("系统提示"));
        }
        form->close();
    }

    void listingRemovesUnfinishedRowsAndPages()
    {
        for (int i = 0; i < 3; ++i)
            QVERIFY(PictureStore::add(db(), 8, imServiceOrder, bytesOf(sample(), "BMP")));
        // Rows without picture data count as unfinished. Listing deletes the one of its own Flag,
        // leaving the three complete rows, and the row with Flag 5 shows that the delete looks at
        // the Flag as well as at FixNum.
        exec("insert into ImgDataInfo (FixNum, Flag) values (8, 6)");
        exec("insert into ImgDataInfo (FixNum, Flag) values (8, 5)");
        MessageRecorder rec;
        TFrmFixImageInfo* form = open(8);
        QCOMPARE(form->LabCount->text(), QStringLiteral("3张"));
        QCOMPARE(value("select count(*) from ImgDataInfo where FixNum = 8 and Flag = 6").toInt(), 3);
        // another owner kind's unfinished row is not this listing's business
        QCOMPARE(value("select count(*) from ImgDataInfo where FixNum = 8 and Flag = 5").toInt(), 1);
        // A copy from before the delete, so the final comparison can name the rows that have to
        // remain.
        const QList<int> ids = form->ids();
        QCOMPARE(form->currentId(), ids[0]);
        // The ends are found by trying: the button is enabled on the first record, and the click
        // that can't move brings the message and disables it. Moving the other way enables it
        // again.
        QVERIFY(FormDriver::click(form, "BtnPrior"));
        QCOMPARE(rec.texts(), QStringList{"已到第一条记录.."});
        QVERIFY(!form->BtnPrior->isEnabled());
        QVERIFY(FormDriver::click(form, "BtnNext"));
        QVERIFY(FormDriver::click(form, "BtnNext"));
        QCOMPARE(form->currentId(), ids[2]);
        QVERIFY(form->BtnPrior->isEnabled());
        QVERIFY(FormDriver::click(form, "BtnNext"));
        QCOMPARE(rec.texts().last(), QStringLiteral("已到最后一条记录.."));
        QVERIFY(!form->BtnNext->isEnabled());

        // delete asks first
        rec.answerNext(IDNO);
        QVERIFY(FormDriver::click(form, "BtnDelete"));
        QCOMPARE(form->ids().size(), 3);
        // The refusal was meant for one question, so this click is confirmed. The current record
        // is the last one, ids[2], and the first two remain.
        QVERIFY(FormDriver::click(form, "BtnDelete"));
        QCOMPARE(form->ids(), (QList<int>{ids[0], ids[1]}));
        QCOMPARE(form->LabCount->text(), QStringLiteral("2张"));
        form->close();
    }

    void readOnlyOnlyBrowses()
    {
        QVERIFY(PictureStore::add(db(), 9, imServiceOrder, bytesOf(sample(), "BMP")));
        TFrmFixImageInfo* form = open(9, true);
        for (const char* name : {"BtnAdd", "BtnEdit", "BtnDelete", "BtnCancel", "BtnSave", "BtnLoad", "BtnClear"})
            QVERIFY2(!FormDriver::control<QPushButton>(form, QLatin1String(name))->isEnabled(), name);
        // Enabled although there is a single picture, because paging finds the end on the click
        // and not beforehand.
        QVERIFY(form->BtnNext->isEnabled());
        QVERIFY(!form->picture().isNull());
        form->close();
    }

    void saveAsAndPrint()
    {
        const QByteArray jpeg = bytesOf(sample(), "JPEG");
        QVERIFY(PictureStore::add(db(), 10, imServiceOrder, jpeg));
        MessageRecorder rec;
        TFrmFixImageInfo* form = open(10);
        QString suggested;
        // Receives the suggested name and returns a path without a suffix; the form has to add
        // ".jpg", since the file is looked for as "copy.jpg".
        form->setSaveFileProvider([&](const QString& name) {
            suggested = name;
            return dir.filePath(QStringLiteral("copy"));
        });
        QVERIFY(FormDriver::click(form, "BtnSaveAs"));
        QCOMPARE(suggested, QStringLiteral("SH0001.jpg"));
        QFile copy(dir.filePath(QStringLiteral("copy.jpg")));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        // The stored stream is written unchanged. Encoding the picture again would alter the
        // bytes.
        QCOMPARE(copy.readAll(), jpeg);
        // The folder doesn't exist, so the file can't be created. The list holds this one message,
        // which also shows that the first save was silent.
        form->setSaveFileProvider([&](const QString&) { return dir.filePath(QStringLiteral("no/such/folder/x.jpg")); });
        QVERIFY(FormDriver::click(form, "BtnSaveAs"));
        QCOMPARE(rec.texts(), QStringList{"保存文件异常.."});

        QPrinter printer(QPrinter::HighResolution);
        // PDF output needs no installed printer and leaves a file whose first bytes can be
        // checked.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("picture.pdf")));
        QVERIFY(PrintPicture(form->picture(), &printer));
        QFile pdf(printer.outputFileName());
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.readAll().startsWith("%PDF"));
        // A null picture is reported by the return value, with nothing to print.
        QVERIFY(!PrintPicture(QImage(), &printer));
        form->close();
    }
};

VELMORA_TEST_MAIN(TestPictureManager)
#include "tst_pictures.moc"
