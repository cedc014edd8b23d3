#pragma once

#include <QObject>
#include <QString>
#include <optional>

class QLineEdit;

// The goods picker: the code of the goods picked, empty when none (also
// the 商品编号 filter's picker of the register lists).
QString PickGoodsCode();

// The 商品编号/商品名称 pair of a record dialog: the code typed, or picked
// with the goods picker (a double click on the box, or the member's "..."
// calling pick()), is looked up when the box is left; the name box shows
// the goods' name and model (and style with `withStyle`).
class GoodsCodeBox : public QObject
{
    Q_OBJECT
public:
    GoodsCodeBox(QLineEdit* code, QLineEdit* name, bool withStyle, QObject* parent);

    // The goods shown; 0: none.
    int goods() const { return m_goods; }
    // Shows the goods of a loaded record (0: none), without goodsChanged.
    void show(int goods);
    // The goods the code in the box names: 0 when the box is empty, -1 when
    // the code names no goods; nothing when the look-up failed (told then:
    // a lost connection is no unknown code).
    std::optional<int> typedGoods() const;

    // The goods picker; a picked code is taken as if typed.
    void pick();
    // Leaving the box: empty clears the goods, an unknown code says so and
    // keeps the goods shown (as a failed look-up does, saying why), another
    // known code takes their place.
    void codeLeft();

signals:
    void goodsChanged(int goods);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void take(int goods);

    QLineEdit* m_code;
    QLineEdit* m_name;
    bool m_withStyle;
    int m_goods = 0;
};
