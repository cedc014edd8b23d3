/*
 * Browses and edits the pictures of one record. A refresh reads the list of picture ids, and the
 * bytes of a picture are loaded when it is shown. The decoded image and its encoded stream are
 * kept as a pair: loading, compressing and turning replace both in memory, and the store changes
 * only on save or delete. After a successful save or delete, and on cancel, the list is read again
 * and browsing restarts at the first picture.
 */
#include "masterdata/UntFixImageInfo.h"

#include "core/DataModule.h"
#include "core/ImageCompress.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "core/RecordVersion.h"
#include "masterdata/PictureStore.h"
#include "widgets/FormSkin.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Number of the system parameter read in loadFile; the value 1 turns on the flag passed to
// ReadPictureFile.
const int ShrinkServicePhotos = 24;
// Used wherever the image has to be encoded again, both for the store and for a saved file.
const int SavedJpegQuality = 90;

void showSystemHint(const QString& text)
{
    ShowMessage(text, QStringLiteral("系统提示"), MsgIcon::Information);
}

// Checks the two bytes that open a JPEG stream. An empty stream gives false, which makes saveAs
// encode the image.
bool isJpeg(const QByteArray& stream)
{
    return stream.startsWith("\xFF\xD8");
}

} // namespace

TFrmFixImageInfo::TFrmFixImageInfo(int owner, const QString& code, int kind, bool readOnly, QWidget* parent)
    : ModuleForm(parent), m_owner(owner), m_kind(kind), m_code(code.trimmed()), m_readOnly(readOnly)
{
    setObjectName(QStringLiteral("FrmFixImageInfo"));
    setCaption(QStringLiteral("图片管理"));
    resize(760, 560);

    // The captions are plain char literals holding Chinese text, hence fromUtf8; the object names
    // are ASCII.
    auto makeButton = [this](const char* text, const char* name) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    BtnPrior = makeButton("上一图", "BtnPrior");
    BtnNext = makeButton("下一图", "BtnNext");
    BtnAdd = makeButton("新增", "BtnAdd");
    BtnEdit = makeButton("修改", "BtnEdit");
    BtnDelete = makeButton("删除", "BtnDelete");
    BtnCancel = makeButton("取消", "BtnCancel");
    BtnSave = makeButton("保存", "BtnSave");
    BtnExit = makeButton("退出", "BtnExit");
    LabCode = new QLabel(m_code, this);
    LabCode->setObjectName(QStringLiteral("LabCode"));
    auto* toolbar = new QHBoxLayout;
    for (QPushButton* b : {BtnPrior, BtnNext, BtnAdd, BtnEdit, BtnDelete, BtnCancel, BtnSave, BtnExit})
        toolbar->addWidget(b);
    toolbar->addStretch();
    toolbar->addWidget(LabCode);

    auto* tools = new QGroupBox(QStringLiteral("图片操作区域"), this);
    auto* toolColumn = new QVBoxLayout(tools);
    BtnLoad = makeButton("添加", "BtnLoad");
    BtnClear = makeButton("清除", "BtnClear");
    BtnSaveAs = makeButton("另存", "BtnSaveAs");
    BtnZoomIn = makeButton("放大", "BtnZoomIn");
    BtnZoomOut = makeButton("缩小", "BtnZoomOut");
    BtnCompress = makeButton("压缩", "BtnCompress");
    BtnRotate = makeButton("旋转", "BtnRotate");
    BtnFit = makeButton("全图", "BtnFit");
    BtnPrint = makeButton("打印", "BtnPrint");
    BtnClose = makeButton("关闭", "BtnClose");
    BtnOriginal = makeButton("原始", "BtnOriginal");
    for (QPushButton* b : {BtnLoad, BtnClear, BtnSaveAs, BtnZoomIn, BtnZoomOut, BtnCompress, BtnRotate, BtnFit,
                           BtnPrint, BtnClose, BtnOriginal})
        toolColumn->addWidget(b);
    toolColumn->addStretch();

    // Created without a parent because setWidget below hands it to the scroll area.
    ImageBox = new QLabel;
    ImageBox->setObjectName(QStringLiteral("ImageBox"));
    // The pixmap is stretched to the label, so zooming only has to resize the label and never
    // touches the image.
    ImageBox->setScaledContents(true);
    ImageBox->setAlignment(Qt::AlignCenter);
    ScrollPanel = new QScrollArea(this);
    ScrollPanel->setObjectName(QStringLiteral("ScrollPanel"));
    ScrollPanel->setWidget(ImageBox);
    ScrollPanel->setWidgetResizable(true);

    auto* middle = new QHBoxLayout;
    middle->addWidget(ScrollPanel, 1);
    middle->addWidget(tools);

    LabCount = new QLabel(this);
    LabCount->setObjectName(QStringLiteral("LabCount"));
    auto* status = new QHBoxLayout;
    status->addWidget(new QLabel(QStringLiteral("合计："), this));
    status->addWidget(LabCount);
    status->addStretch();
    status->addWidget(new QLabel(QStringLiteral("提示：图片大小请尽量控制在200K以内"), this));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(toolbar);
    layout->addLayout(middle, 1);
    layout->addLayout(status);

    // The button stays enabled at the first picture and is switched off only when the user tries
    // to step past it. With three pictures the positions run from 0 to 2; at 0 a click gives the
    // hint, and a step forward enables the button again.
    connect(BtnPrior, &QPushButton::clicked, this, [this] {
        if (m_pos <= 0) {
            showSystemHint(QStringLiteral("已到第一条记录.."));
            BtnPrior->setEnabled(false);
            return;
        }
        showPicture(m_ids[--m_pos]);
        BtnNext->setEnabled(true);
    });
    connect(BtnNext, &QPushButton::clicked, this, [this] {
        if (m_pos >= m_ids.size() - 1) {
            showSystemHint(QStringLiteral("已到最后一条记录.."));
            BtnNext->setEnabled(false);
            return;
        }
        // The position moves before the picture is loaded, so a picture that fails to load can
        // still be stepped over.
        showPicture(m_ids[++m_pos]);
        BtnPrior->setEnabled(true);
    });
    connect(BtnAdd, &QPushButton::clicked, this, [this] { begin(Mode::Adding); });
    connect(BtnEdit, &QPushButton::clicked, this, [this] { begin(Mode::Replacing); });
    connect(BtnDelete, &QPushButton::clicked, this, &TFrmFixImageInfo::removeCurrent);
    // Listing again drops the unsaved picture. Browsing goes on at the first picture, not at the
    // one shown before the edit began.
    connect(BtnCancel, &QPushButton::clicked, this, [this] {
        m_mode = Mode::Browsing;
        listPictures();
    });
    connect(BtnSave, &QPushButton::clicked, this, &TFrmFixImageInfo::save);
    connect(BtnExit, &QPushButton::clicked, this, &ModuleForm::requestClose);
    connect(BtnClose, &QPushButton::clicked, this, &ModuleForm::requestClose);
    connect(BtnLoad, &QPushButton::clicked, this, &TFrmFixImageInfo::loadFile);
    connect(BtnClear, &QPushButton::clicked, this, &TFrmFixImageInfo::clearPicture);
    connect(BtnSaveAs, &QPushButton::clicked, this, &TFrmFixImageInfo::saveAs);
    connect(BtnZoomIn, &QPushButton::clicked, this, [this] { zoom(1.1); });
    connect(BtnZoomOut, &QPushButton::clicked, this, [this] { zoom(0.9); });
    connect(BtnCompress, &QPushButton::clicked, this, &TFrmFixImageInfo::compress);
    connect(BtnRotate, &QPushButton::clicked, this, &TFrmFixImageInfo::rotate);
    connect(BtnFit, &QPushButton::clicked, this, &TFrmFixImageInfo::fit);
    connect(BtnOriginal, &QPushButton::clicked, this, &TFrmFixImageInfo::original);
    connect(BtnPrint, &QPushButton::clicked, this, &TFrmFixImageInfo::print);
    ApplyFormSkin(this);
}

// Returns the bytes a save would write. Stored or loaded bytes are passed on unchanged, so they
// lose no quality through a second encoding; only an image without a stream, as after a turn, is
// encoded here. An empty result means there is no picture, or that encoding failed.
QByteArray TFrmFixImageInfo::pictureStream() const
{
    if (m_image.isNull())
        return {};
    return m_stream.isEmpty() ? EncodeJpeg(m_image, SavedJpegQuality) : m_stream;
}

void TFrmFixImageInfo::listPictures()
{
    m_mode = Mode::Browsing;
    QString error;
    if (!PictureStore::list(DM_data->db(), m_owner, m_kind, &m_ids, &error)) {
        ShowError(error);
        // After a failed read the record is treated as having no pictures, so no leftover ids can
        // be paged through.
        m_ids.clear();
    }
    if (m_ids.isEmpty()) {
        LabCount->clear();
        m_pos = -1;
        // The value -1 means no picture and keeps the edit and delete buttons disabled.
        m_current = -1;
        clearPicture();
    } else {
        LabCount->setText(QString::number(m_ids.size()) + QStringLiteral("张"));
        m_pos = 0;
        showPicture(m_ids.first());
    }
    // Must come last, since the button states depend on the mode, the ids and the current id set
    // above.
    updateButtons();
}

// Derives the button states from the mode, the read-only flag and the list. Paging is locked while
// editing, because showing another picture would overwrite the unsaved one. The zoom, turn,
// compress, print and save-to-file buttons are not handled here.
void TFrmFixImageInfo::updateButtons()
{
    const bool editing = m_mode != Mode::Browsing;
    const bool writable = !m_readOnly;
    const bool any = !m_ids.isEmpty();
    BtnAdd->setEnabled(writable && !editing);
    BtnEdit->setEnabled(writable && !editing && m_current >= 0);
    BtnDelete->setEnabled(writable && !editing && m_current >= 0);
    BtnSave->setEnabled(writable && editing);
    BtnCancel->setEnabled(writable && editing);
    BtnLoad->setEnabled(writable && editing);
    BtnClear->setEnabled(writable && editing);
    BtnPrior->setEnabled(!editing && any);
    BtnNext->setEnabled(!editing && any);
}

void TFrmFixImageInfo::showPicture(int id)
{
    // Set before loading, so the id still names the picture at this position when its bytes cannot
    // be read or decoded, and it can be deleted or replaced.
    m_current = id;
    QByteArray stream;
    QString error;
    // Cleared first so the version of the picture shown before cannot be sent with this id.
    m_version.clear();
    // A failed load without an error text goes on to the decoding below, which reports a picture
    // that cannot be shown.
    if (!PictureStore::load(DM_data->db(), id, &stream, &error, &m_version) && !error.isEmpty()) {
        clearPicture();
        ShowError(error);
        return;
    }
    const QImage image = DecodePicture(stream);
    if (image.isNull()) {
        clearPicture();
        showSystemHint(QStringLiteral("显示图片异常.."));
        return;
    }
    // The stored bytes are kept next to the image, so saving without a change writes the same
    // bytes.
    setPicture(image, stream);
    fit();
}

// The stream must be the encoded form of this very image, or empty if there is none yet. Otherwise
// pictureStream and saveAs would write something other than what is on screen.
void TFrmFixImageInfo::setPicture(const QImage& image, const QByteArray& stream)
{
    m_image = image;
    m_stream = stream;
    ImageBox->setPixmap(QPixmap::fromImage(image));
}

// Empties the box only; the current id and version stay, so a picture cleared while replacing can
// be followed by another for the same record.
void TFrmFixImageInfo::clearPicture()
{
    m_image = QImage();
    m_stream.clear();
    ImageBox->clear();
}

// Adding starts with an empty box. Replacing keeps the image in the box, including a turn or
// compression made while browsing, and that is what a save would write.
void TFrmFixImageInfo::begin(Mode mode)
{
    m_mode = mode;
    if (mode == Mode::Adding)
        clearPicture();
    updateButtons();
}

void TFrmFixImageInfo::save()
{
    const QByteArray stream = pictureStream();
    if (stream.isEmpty()) {
        ShowWarning(QStringLiteral("请先添加图片！"));
        return;
    }
    QString error;
    // The version read with the picture goes along with a replacement, so a change made in between
    // can be reported as RecordChangedText. An add passes no error string, so its failure always
    // ends in the general message below.
    const bool ok = m_mode == Mode::Adding
                        ? PictureStore::add(DM_data->db(), m_owner, m_kind, stream)
                        : PictureStore::replace(DM_data->db(), m_current, stream, &error, m_version);
    if (!ok) {
        // What was added stays in the box for another try.
        if (error == RecordChangedText)
            ShowWarning(error);
        else
            ShowInfo(QStringLiteral("图片保存失败!"));
        return;
    }
    listPictures();
}

void TFrmFixImageInfo::removeCurrent()
{
    // The question is asked only when there is a picture to delete.
    if (m_current < 0 || AskYesNo(QStringLiteral("确定要删除当前图片吗？")) != IDYES)
        return;
    QString error;
    if (!PictureStore::remove(DM_data->db(), m_current, &error)) {
        ShowError(error);
        return;
    }
    listPictures();
}

void TFrmFixImageInfo::loadFile()
{
    const QString path =
        m_openFile ? m_openFile()
                   : QFileDialog::getOpenFileName(this, QStringLiteral("添加"), {},
                                                  QStringLiteral("All (*.jpg *.jpeg *.bmp);;JPEG Image File (*.jpg);;"
                                                                 "JPEG Image File (*.jpeg);;Bitmaps (*.bmp)"));
    if (path.isEmpty())
        return;
    QByteArray stream;
    QImage image;
    // Reading works on local variables, so a file that cannot be read leaves the present picture
    // and its stream in place.
    if (!ReadPictureFile(path, GetSysParam(ShrinkServicePhotos) == 1, &stream, &image)) {
        showSystemHint(QStringLiteral("打开图片文件异常.."));
        return;
    }
    setPicture(image, stream);
    fit();
}

void TFrmFixImageInfo::compress()
{
    const QByteArray compressed = m_image.isNull() ? QByteArray() : CompressImage(m_image);
    // The compressed bytes are decoded again so that the box shows the real result and the image
    // matches its stream. Without a picture the array is empty and the failure hint appears.
    const QImage image = DecodePicture(compressed);
    if (image.isNull()) {
        showSystemHint(QStringLiteral("压缩图片异常.."));
        return;
    }
    setPicture(image, compressed);
    showSystemHint(QStringLiteral("压缩图片成功.."));
}

void TFrmFixImageInfo::saveAs()
{
    if (m_image.isNull())
        return;
    const QString suggested = m_code + QStringLiteral(".jpg");
    QString path = m_saveFile ? m_saveFile(suggested)
                              : QFileDialog::getSaveFileName(this, QStringLiteral("另存"), suggested,
                                                             QStringLiteral("JPEG Image File (*.jpg)"));
    if (path.isEmpty())
        return;
    // A name such as "photo" becomes "photo.jpg", while a name with another suffix is kept, though
    // the content is JPEG either way.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".jpg");
    // A stream that is already JPEG is written as it is; a bitmap, or an image without a stream,
    // is encoded first.
    const QByteArray jpeg = isJpeg(m_stream) ? m_stream : EncodeJpeg(m_image, SavedJpegQuality);
    QFile file(path);
    // The empty check comes first, so a failed encoding does not truncate an existing file. The
    // flush brings out write errors that buffering would otherwise hide.
    if (jpeg.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(jpeg) != jpeg.size()
        || !file.flush()) {
        showSystemHint(QStringLiteral("保存文件异常.."));
    }
}

void TFrmFixImageInfo::rotate()
{
    const QImage turned = RotateQuarter(m_image);
    // With no picture the button does nothing; the hint is kept for a picture that could not be
    // turned.
    if (turned.isNull()) {
        if (!m_image.isNull())
            showSystemHint(QStringLiteral("旋转异常.."));
        return;
    }
    // The stream is made again from the turned picture when it is saved.
    setPicture(turned, {});
}

// No zoom factor is stored: each step starts from the present size of the box, whether fitted or
// already zoomed. The lower limit is checked only when shrinking.
void TFrmFixImageInfo::zoom(double factor)
{
    const QSize size = ImageBox->size();
    if (factor < 1 && !CanShrinkBox(size)) {
        ShowWarning(QStringLiteral("已经非常小了，不能再继续缩小！"));
        return;
    }
    // Has to be off, or the scroll area would go on setting the size of the box itself.
    ScrollPanel->setWidgetResizable(false);
    ImageBox->resize(ZoomedSize(size, factor));
}

// Gives the sizing of the box back to the scroll area, which undoes any zoom.
void TFrmFixImageInfo::fit()
{
    ScrollPanel->setWidgetResizable(true);
}

void TFrmFixImageInfo::original()
{
    // Sizes the box to the image's own width and height, with scroll bars when that exceeds the
    // panel.
    ScrollPanel->setWidgetResizable(false);
    if (!m_image.isNull())
        ImageBox->resize(m_image.size());
}

void TFrmFixImageInfo::print()
{
    if (m_image.isNull())
        return;
    QPrinter printer(QPrinter::HighResolution);
    if (!PrintPicture(m_image, &printer))
        showSystemHint(QStringLiteral("打印图片异常.."));
}

// Only the value 1 makes the form read-only; 0 or any other number allows editing. The list is
// filled before the form is shown.
TFrmFixImageInfo* ShowPictures(int owner, const QString& code, int kind, int readOnly, QWidget* ownerWindow)
{
    auto* form = new TFrmFixImageInfo(owner, code, kind, readOnly == 1);
    form->listPictures();
    ModalHost::show(form, ownerWindow);
    return form;
}
