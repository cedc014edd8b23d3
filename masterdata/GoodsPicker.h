#pragma once

class QString;

// "商品选择", the goods picker: shown modally; afterwards `code` holds the
// picked goods number, or is empty.
void SelectGoods(QString& code);
