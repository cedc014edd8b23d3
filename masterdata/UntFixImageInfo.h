#pragma once

#include "masterdata/PictureViewer.h"
#include "widgets/ModuleForm.h"

#include <QImage>
#include <QList>
#include <functional>

class QLabel;
class QPushButton;
class QScrollArea;

// "图片管理": the pictures of one record.  The user pages through them, adds,
// replaces and deletes pictures, and zooms, turns, compresses, saves to a
// file or prints the one shown.  Read-only managers only browse.
class TFrmFixImageInfo : public ModuleForm
{
    Q_OBJECT
public:
    enum class Mode { Browsing, Adding, Replacing };

    TFrmFixImageInfo(int owner, const QString& code, int kind, bool readOnly, QWidget* parent = nullptr);

    Mode mode() const { return m_mode; }
    int currentId() const { return m_current; }
    const QList<int>& ids() const { return m_ids; }
    const QImage& picture() const { return m_image; }
    // The stream "保存" writes.
    QByteArray pictureStream() const;

    // Stand in for the file dialogs (tests): the file to open; the file to
    // write, given the suggested name.  Empty = cancelled.
    void setOpenFileProvider(std::function<QString()> provider) { m_openFile = std::move(provider); }
    void setSaveFileProvider(std::function<QString(const QString&)> provider) { m_saveFile = std::move(provider); }

    // Lists the owner's pictures and shows the first.
    void listPictures();

    QLabel* LabCode;
    QLabel* LabCount;
    QScrollArea* ScrollPanel;
    QLabel* ImageBox;
    QPushButton *BtnPrior, *BtnNext, *BtnAdd, *BtnEdit, *BtnDelete, *BtnCancel, *BtnSave, *BtnExit;
    QPushButton *BtnLoad, *BtnClear, *BtnSaveAs, *BtnZoomIn, *BtnZoomOut, *BtnCompress, *BtnRotate, *BtnFit,
        *BtnPrint, *BtnClose, *BtnOriginal;

private:
    void showPicture(int id);
    void setPicture(const QImage& image, const QByteArray& stream);
    void clearPicture();
    void updateButtons();
    void begin(Mode mode);
    void save();
    void removeCurrent();
    void loadFile();
    void compress();
    void saveAs();
    void rotate();
    void zoom(double factor);
    void fit();
    void original();
    void print();

    int m_owner;
    int m_kind;
    QString m_code;
    bool m_readOnly;
    Mode m_mode = Mode::Browsing;
    QList<int> m_ids;
    int m_pos = -1;
    int m_current = -1;
    QString m_version;  // the shown picture's, as read
    QImage m_image;
    QByteArray m_stream;  // as stored or loaded; empty once the image changed
    std::function<QString()> m_openFile;
    std::function<QString(const QString&)> m_saveFile;
};
