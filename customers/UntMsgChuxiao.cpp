/*
 * Lets the user queue promotional text messages to many numbers at once. The numbers come either
 * from a typed list or from a prefix with a range of endings, and the texts from one page or, with
 * random sending on, from several. BtnSendClick() gathers both, refuses incomplete input and gives
 * them to SmsPromotion::queue() with the function that draws a page. updatePages() decides which
 * text pages are visible, and sending relies on that visibility, so the two must agree.
 */
#include "customers/UntMsgChuxiao.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/Messages.h"
#include "customers/SmsPromotion.h"
#include "widgets/FormSkin.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// The number of text pages created, and also the upper limit of the spin box, so no page can be
// asked for that does not exist.
constexpr int TextPages = 10;

// Builds a box that takes digits only, up to the given length. For length 4 the pattern becomes
// [0-9]{0,4}; the 0 lets the box be empty, so a missing value has to be caught when sending.
QLineEdit* digitEdit(QWidget* parent, const char* name, int length)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(length);
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(length)), edit));
    return edit;
}
} // namespace

// Draws pages with SmsPromotion::randomPage unless setPagePicker() puts another function in its
// place.
TFrmMsgChuxiao::TFrmMsgChuxiao(QWidget* parent) : ModuleForm(parent), m_pick(&SmsPromotion::randomPage)
{
    setObjectName(QStringLiteral("FrmMsgChuxiao"));
    setCaption(QStringLiteral("短信促销"));

    auto* numbers = new QGroupBox(QStringLiteral("号码列表(可以手动复制号码到发送列表或输入号码网段批量发送)>> "), this);
    auto* numbersLayout = new QVBoxLayout(numbers);
    numbersLayout->addWidget(numberPages());

    auto* texts = new QGroupBox(QStringLiteral("发送内容>>"), this);
    CheckRandom = new QCheckBox(texts);
    CheckRandom->setObjectName(QStringLiteral("CheckRandom"));
    SpinRandom = new QSpinBox(texts);
    SpinRandom->setObjectName(QStringLiteral("SpinRandom"));
    // Starts at 2, since drawing from a single text would be no choice at all.
    SpinRandom->setRange(2, TextPages);
    SpinRandom->setValue(5);
    auto* randomRow = new QHBoxLayout;
    randomRow->addWidget(CheckRandom);
    randomRow->addWidget(new QLabel(QStringLiteral("采用"), texts));
    randomRow->addWidget(SpinRandom);
    randomRow->addWidget(new QLabel(QStringLiteral("个随机内容发送"), texts));
    randomRow->addStretch(1);
    PageTexts = new QTabWidget(texts);
    PageTexts->setObjectName(QStringLiteral("PageTexts"));
    // All ten pages exist from the start and are later only shown or hidden, so a text typed on a
    // page survives lowering the count and raising it again. Page k is entry k - 1 both in m_texts
    // and in the tabs.
    for (int k = 1; k <= TextPages; ++k) {
        auto* edit = new QPlainTextEdit;
        edit->setObjectName(QStringLiteral("MemoText%1").arg(k));
        m_texts << edit;
        PageTexts->addTab(edit, k == 1 ? QStringLiteral("发送内容") : QStringLiteral("随机%1").arg(k));
    }
    auto* help = new QPlainTextEdit(texts);
    help->setObjectName(QStringLiteral("MemoHelp"));
    help->setReadOnly(true);
    help->setPlainText(QStringLiteral("提示：群发太多相同容易发送失败，采用以下方式更容易成功\n"
                                      "1.内容中带尾号4位进行区别， 在短信内容中只需要含有 （尾号） 我们将替换成具体\n"
                                      "尾号4位。\n"
                                      "2.采用随机格式进行发送，最多支持10种随机内容,发送数据稍慢一点。\n"
                                      "3.发送号码是一行一个号码。"));
    help->setMaximumHeight(110);
    auto* textsLayout = new QVBoxLayout(texts);
    textsLayout->addLayout(randomRow);
    textsLayout->addWidget(PageTexts, 1);
    textsLayout->addWidget(help);

    BtnClear = new QPushButton(QStringLiteral("清空"), this);
    BtnClear->setObjectName(QStringLiteral("BtnClear"));
    BtnSend = new QPushButton(QStringLiteral("发送"), this);
    BtnSend->setObjectName(QStringLiteral("BtnSend"));
    BtnClose = new QPushButton(QStringLiteral("关闭"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnClear);
    buttons->addWidget(BtnSend);
    buttons->addWidget(BtnClose);

    auto* body = new QHBoxLayout;
    body->addWidget(numbers, 2);
    body->addWidget(texts, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

    connect(CheckRandom, &QCheckBox::toggled, this, &TFrmMsgChuxiao::updatePages);
    connect(SpinRandom, &QSpinBox::valueChanged, this, &TFrmMsgChuxiao::updatePages);
    connect(BtnClear, &QPushButton::clicked, this, &TFrmMsgChuxiao::BtnClearClick);
    connect(BtnSend, &QPushButton::clicked, this, &TFrmMsgChuxiao::BtnSendClick);
    connect(BtnClose, &QPushButton::clicked, this, &ModuleForm::requestClose);
    // The initial values were set before the signals were connected, so the pages are brought into
    // line once by hand.
    updatePages();
    ApplyFormSkin(this);
    resize(760, 480);
}

// Builds both ways of giving numbers. The tab order matters: BtnSendClick() takes index 0 as the
// typed list and any other as the range.
QWidget* TFrmMsgChuxiao::numberPages()
{
    PageNumbers = new QTabWidget;
    PageNumbers->setObjectName(QStringLiteral("PageNumbers"));
    MemoNumbers = new QPlainTextEdit;
    MemoNumbers->setObjectName(QStringLiteral("MemoNumbers"));
    PageNumbers->addTab(MemoNumbers, QStringLiteral("发送号码"));

    auto* range = new QWidget;
    EdtPrefix = digitEdit(range, "EdtPrefix", 11);
    EdtFrom = digitEdit(range, "EdtFrom", 4);
    EdtTo = digitEdit(range, "EdtTo", 4);
    auto* span = new QHBoxLayout;
    span->addWidget(EdtFrom);
    span->addWidget(new QLabel(QStringLiteral("-"), range));
    span->addWidget(EdtTo);
    auto* form = new QFormLayout(range);
    form->addRow(QStringLiteral("号码前缀"), EdtPrefix);
    form->addRow(new QLabel(QStringLiteral("如:1380000 生成的号码为 13800000001 至 13800009999"), range));
    form->addRow(QStringLiteral("号码段"), span);
    form->addRow(new QLabel(QStringLiteral("如:1-9999不够位数将自动用0补位 "), range));
    PageNumbers->addTab(range, QStringLiteral("号码范围"));
    return PageNumbers;
}

bool TFrmMsgChuxiao::pageVisible(int k) const
{
    return PageTexts->isTabVisible(k - 1);
}

// Brings the tabs into line with the tick box and the count. With random on and a count of 5,
// pages 1 to 5 are visible and 6 to 10 hidden; with it off only page 1 is left, under its plain
// caption.
void TFrmMsgChuxiao::updatePages()
{
    const bool random = CheckRandom->isChecked();
    SpinRandom->setEnabled(random);
    PageTexts->setTabText(0, random ? QStringLiteral("随机1") : QStringLiteral("发送内容"));
    for (int k = 2; k <= TextPages; ++k)
        PageTexts->setTabVisible(k - 1, random && SpinRandom->value() >= k);
    // If the page in front is not among the visible ones, the first page, which is never hidden
    // here, takes its place.
    if (!pageVisible(PageTexts->currentIndex() + 1))
        PageTexts->setCurrentIndex(0);
}

// Shows the reason, moves the focus when a widget is given, and returns false in every case.
bool TFrmMsgChuxiao::refuse(const QString& message, QWidget* focus)
{
    ShowWarning(message);
    if (focus)
        focus->setFocus();
    return false;
}

void TFrmMsgChuxiao::BtnSendClick()
{
    QStringList numbers;
    // Only the page in front counts; whatever was typed on the other one is ignored.
    if (PageNumbers->currentIndex() == 0) {
        numbers = SmsPromotion::listNumbers(MemoNumbers->toPlainText());
        if (numbers.isEmpty()) {
            refuse(QStringLiteral("请输入要发送的号码.."), MemoNumbers);
            return;
        }
    } else {
        const QString refusal = SmsPromotion::rangeRefusal(EdtPrefix->text(), EdtFrom->text(), EdtTo->text());
        if (!refusal.isEmpty()) {
            // The focus follows the likely cause: a prefix under 7 digits, such as 13800, leads to
            // the prefix box, anything else to the start of the range.
            refuse(refusal, EdtPrefix->text().trimmed().size() < 7 ? EdtPrefix : EdtFrom);
            return;
        }
        numbers = SmsPromotion::rangeNumbers(EdtPrefix->text(), EdtFrom->text(), EdtTo->text());
    }
    QStringList texts;
    for (int k = 1; k <= TextPages; ++k) {
        // Hidden pages are skipped even if they still hold text, so switching random sending off
        // leaves just the first text.
        if (!pageVisible(k))
            continue;
        // Trimming serves the test alone; the text is queued with its spaces and line breaks as
        // typed. The page is brought to the front first, so the focus lands where the user can see
        // it.
        if (textPage(k)->toPlainText().trimmed().isEmpty()) {
            PageTexts->setCurrentIndex(k - 1);
            refuse(QStringLiteral("请输入") + PageTexts->tabText(k - 1) + QStringLiteral("后才发送.."), textPage(k));
            return;
        }
        texts << textPage(k)->toPlainText();
    }
    // Only the range can get here empty, as an empty list was refused above. It is tested after
    // the texts, so a missing text is reported first.
    if (numbers.isEmpty()) {
        // an end number below the start number
        refuse(QStringLiteral("号码段结束数小于开始数，没有要发送的号码.."), EdtTo);
        return;
    }
    // The numbers, the visible texts and the draw function go over together. On failure the error
    // is shown and neither the log entry nor the success message follows; the input stays for
    // another try.
    const SmsPromotion::Result result = SmsPromotion::queue(DM_data->db(), DM_data->LoginUserID, numbers, texts, m_pick);
    if (!result.ok) {
        ShowError(result.error);
        return;
    }
    write_sys_log(DM_data->LoginUserID, caption(), QStringLiteral("执行短信促销"));
    ShowInfo(QStringLiteral("发送成功！"));
}

// Empties both number pages and all ten texts, hidden ones included. The random tick and its count
// keep their values.
void TFrmMsgChuxiao::BtnClearClick()
{
    MemoNumbers->clear();
    EdtPrefix->clear();
    EdtFrom->clear();
    EdtTo->clear();
    for (QPlainTextEdit* edit : m_texts)
        edit->clear();
}

void ShowSmsPromotion()
{
    ModalHost::show(new TFrmMsgChuxiao, QApplication::activeWindow());
}
