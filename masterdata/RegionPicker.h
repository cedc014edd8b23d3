#pragma once

class QLineEdit;
class TFrmDiqu;

// "区域地址", the region tree.  Opens it for maintenance, modal; it frees
// itself when closed.
void ShowRegions();
// Drops the region tree down under `edit` (width: its own, or the edit's when
// negative) and returns at once; a pick arrives later in the edit's text.
TFrmDiqu* DropDownRegion(QLineEdit* edit, int width);
// Shows the edit dialog modally; true when it saved.
bool EditRegion(int mode, int id);
