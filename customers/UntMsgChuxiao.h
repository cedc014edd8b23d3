#pragma once

#include "widgets/ModuleForm.h"

#include <QList>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

// "短信促销": queues one text per number of a pasted list or a number range,
// optionally drawing each number's text from up to ten alternatives.
class TFrmMsgChuxiao : public ModuleForm
{
    Q_OBJECT
public:
    explicit TFrmMsgChuxiao(QWidget* parent = nullptr);

    // The text page k (1 … 10).
    QPlainTextEdit* textPage(int k) const { return m_texts.value(k - 1); }
    // Whether page k is offered now.
    bool pageVisible(int k) const;
    // Tests fix the draws: pages → the chosen page, 0-based.
    void setPagePicker(std::function<int(int pages)> picker) { m_pick = std::move(picker); }

    QTabWidget* PageNumbers;
    QPlainTextEdit* MemoNumbers;
    QLineEdit* EdtPrefix;
    QLineEdit* EdtFrom;
    QLineEdit* EdtTo;
    QCheckBox* CheckRandom;
    QSpinBox* SpinRandom;
    QTabWidget* PageTexts;
    QPushButton* BtnClear;
    QPushButton* BtnSend;
    QPushButton* BtnClose;

public slots:
    void BtnSendClick();
    void BtnClearClick();
    void updatePages();

private:
    QWidget* numberPages();
    bool refuse(const QString& message, QWidget* focus);

    QList<QPlainTextEdit*> m_texts;
    std::function<int(int)> m_pick;
};

// Opens the form over the active window; it frees itself when closed.
void ShowSmsPromotion();
