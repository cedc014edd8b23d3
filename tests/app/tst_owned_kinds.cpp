// The kinds the subsystems register with a shared mechanism, as the program
// registers them: every SMS kind of the send list is whole and reads its
// template on a new company, the queue's lists name each kind once, and
// every document form's line import opens the import form with its own
// caption.

#include "app/EveryTarget.h"
#include "core/DataModule.h"
#include "customers/SmsSettings.h"
#include "masterdata/SmsSendList.h"
#include "tests/support/FormDriver.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/GoodMxDataInPut.h"
#include "widgets/ModuleForm.h"
#include "widgets/Openers.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <memory>

class TestOwnedKinds : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSession> session;
    QPointer<ModuleForm> opened;

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        RegisterEveryTarget();
        // docked forms open as windows of their own here
        FormDriver::openDockedFormsAsWindows([this](QWidget* form) { opened = qobject_cast<ModuleForm*>(form); });
    }
    void cleanupTestCase() { session.reset(); }

    // Each kind has a caption and the fields its recipients are shown by; a
    // template is one the settings form edits, read from the settings row of
    // a new company; and each template the settings edit is some kind's.
    void everySmsKindIsWhole()
    {
        const QList<SmsKind> kinds = RegisteredSmsKinds();
        QVERIFY(!kinds.isEmpty());
        QSet<QString> edited;
        for (const SmsSettings::TemplateSlot& slot : SmsSettings::templateSlots())
            edited << slot.column;
        QSet<QString> used;
        for (const SmsKind& kind : kinds) {
            const QByteArray name = QByteArray::number(kind.kind) + ' ' + kind.caption.toUtf8();
            QVERIFY2(!kind.caption.isEmpty() && !kind.nameField.isEmpty() && !kind.phoneField.isEmpty(), name);
            QCOMPARE(SmsKindOf(kind.kind).caption, kind.caption);
            if (kind.templateColumn.isEmpty())
                continue;
            QVERIFY2(edited.contains(kind.templateColumn), name + " names a template the settings do not edit");
            used << kind.templateColumn;
            QString text, error;
            QVERIFY2(ReadSmsTemplate(DM_data->db(), kind.kind, &text, &error), qPrintable(error));
        }
        QCOMPARE(used, edited);
    }

    // The queue's lists give each listed kind a name of its own (the kind
    // filter finds its rows by it), the caption of a listed send-list kind.
    void everyQueueKindIsNamedOnce()
    {
        const QString manual = SmsQueueKindName(QVariant());
        QSet<QString> names{manual};
        for (int kind : SmsQueueKinds()) {
            const QString name = SmsQueueKindName(kind);
            QVERIFY2(!name.isEmpty() && !names.contains(name), qPrintable(QString::number(kind) + u' ' + name));
            names << name;
        }
        for (const SmsKind& kind : RegisteredSmsKinds())
            QCOMPARE(SmsQueueKinds().contains(kind.kind) && SmsQueueKindName(kind.kind) == kind.caption,
                     kind.listedInQueue);
    }

    void everyLineImportHasItsCaption_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QStringList>("captions");  // one per line grid, top to bottom
        const auto row = [](const char* opener, QStringList captions) {
            QTest::newRow(opener) << QString::fromLatin1(opener) << captions;
        };
        row("TFrmInStoreInfo", {"其他入库明细导入"});
        row("TFrmOutStoreInfo", {"其他出库明细导入"});
        row("TFrmDiaoboStoreInfo", {"调拨单明细导入"});
        row("TFrmZuCaiStoreInfo", {"组装拆分单出库导入", "组装拆分单入库导入"});
        row("TFrmInOrderInfo", {"采购计划明细导入"});
        row("TFrmCaigouIn", {"采购入库明细导入"});
        row("TFrmCaigouOut", {"采购退货明细导入"});
        row("TFrmSellOrder", {"销售订单明细导入"});
        row("TFrmSellOut", {"销售单明细导入"});
        row("TFrmSellTuiDan", {"销售退货单明细导入"});
        row("TFrmMadePlane", {"生产计划明细导入"});
        row("TFrmMadeTaskDan", {"生产辅料明细导入"});
        row("TFrmMadeEntrustDan", {"生产辅料明细导入"});
    }
    // "导入明细" of each line grid opens the import form with the caption
    // its owner declared.
    void everyLineImportHasItsCaption()
    {
        QFETCH(QString, opener);
        QFETCH(QStringList, captions);
        opened = nullptr;
        Openers::open(opener, {});
        QVERIFY2(opened, qPrintable(opener));
        QStringList shown;
        for (QAction* action : opened->findChildren<QAction*>(QStringLiteral("ActImportLines"))) {
            QString caption;
            QTimer::singleShot(0, [&caption] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* dialog = qobject_cast<TFrmGoodMxDataInPut*>(w); dialog && dialog->isVisible()) {
                        caption = dialog->windowTitle();
                        dialog->close();
                    }
            });
            action->trigger();
            shown << caption;
        }
        opened->close();
        QCOMPARE(shown, captions);
    }
};

VELMORA_TEST_MAIN(TestOwnedKinds)
#include "tst_owned_kinds.moc"
