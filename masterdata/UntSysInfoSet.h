#pragma once

#include "core/DataModule.h"
#include "widgets/ModuleForm.h"

#include <QHash>
#include <functional>

class QFrame;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

// "系统设置": the settings row and the colour scheme.  Colours take effect
// only through "保存" or "恢复默认"; "关闭" stores nothing.
class TFrmSysInfoSet : public ModuleForm
{
    Q_OBJECT
public:
    explicit TFrmSysInfoSet(QWidget* parent = nullptr);

    // The edit of a settings column ("Day1", "SoftName", …).
    QLineEdit* edit(const QString& column) const { return m_edits.value(column); }
    // The colour panel of a "ColorSetup" key and the colour it shows.
    QFrame* colorPanel(const QString& key) const { return m_panels.value(key); }
    QColor panelColor(const QString& key) const;

    // Stands in for the colour dialog (tests): the colour chosen for the
    // current one, an invalid colour for "cancel".
    void setColorChooser(std::function<QColor(const QColor&)> chooser) { m_chooser = std::move(chooser); }

    QTabWidget* PageControl;
    QRadioButton* RadioMonth;
    QRadioButton* RadioCross;
    QPushButton* BtnSave;
    QPushButton* BtnClose;
    QPushButton* BtnDefault;

public slots:
    void BtnSaveClick();
    void BtnDefaultClick();

private:
    void chooseColor(const QString& key);
    void showColors(const TDM_data::SchemeColors& colors);
    TDM_data::SchemeColors panelColors() const;
    void setPanelColor(const QString& key, const QColor& color);
    bool gatherValues(QHash<QString, QVariant>* values) const;

    QHash<QString, QLineEdit*> m_edits;
    QString m_version;  // the settings row's, as read
    QHash<QString, QFrame*> m_panels;
    QHash<QString, QColor> m_colors;
    int m_storedDayFlag = 0;
    std::function<QColor(const QColor&)> m_chooser;
};

// Opens the settings form, modal over the main window; it frees itself when
// closed.
void ShowSystemSettings();
