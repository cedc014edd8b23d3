#pragma once

#include "masterdata/RegionPicker.h"
#include "widgets/CatalogTreeForm.h"

#include <QDialog>
#include <QPointer>

class QLineEdit;
class QPushButton;

// "区域地址": the region tree in one of two modes fixed at creation.
// Maintenance: modal, logged, its pop-up menu adds, changes and deletes
// regions.  Drop-down: borderless under an address edit, not modal, not
// logged; a double click or Enter picks (the edit gets the parent's name
// followed by the region's), Esc or a click elsewhere closes without a pick.
// Either way the form frees itself when it closes.
class TFrmDiqu : public TFrmCatalogTreeForm
{
    Q_OBJECT
public:
    enum Mode { Maintenance, DropDown };

    // `edit`: the address edit a drop-down fills (none in maintenance mode).
    // The editor is EditRegion unless a test sets another.
    explicit TFrmDiqu(Mode mode, QLineEdit* edit = nullptr, QWidget* parent = nullptr);

    Mode mode() const { return m_mode; }

    QString enterRemark() const override;
    QString exitRemark() const override;

public slots:
    // Drop-down: marks the pick and closes.
    void pick();

protected:
    void firstShown() override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Mode m_mode;
    QPointer<QLineEdit> m_edit;
    bool m_picked = false;
};

// "地址信息": one region in add (id = parent, -1 for a root) or modify mode.
// A failed save keeps the dialog open with its input.
class TFrmDiquSX : public QDialog
{
    Q_OBJECT
public:
    enum Mode { Add = 0, Modify = 1 };

    explicit TFrmDiquSX(QWidget* parent = nullptr);
    void setMode(int mode, int id);

    QLineEdit* EdtCode;
    QLineEdit* EdtName;
    QPushButton* BtnOK;
    QPushButton* BtnCancel;

public slots:
    void BtnOKClick();

private:
    int m_mode = Add;
    int m_id = -1;
    QString m_version;  // the region's version as read
};
