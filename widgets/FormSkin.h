#pragma once

#include "core/DataModule.h"

#include <QColor>
#include <functional>

class QComboBox;
class QWidget;

// The colour scheme in use: the data module's, or the defaults of
// "ColorSetup" when there is no data module.
const TDM_data::SchemeColors& SkinColors();

// Paints a form and its controls with the colour scheme.  Called once when a
// module form or edit dialog is created.  The input-method name of "SYS.INI"
// is read but has no effect: input methods are chosen by the desktop, not per
// control.  Length limits an edit was given are kept.
void ApplyFormSkin(QWidget* form);

// A row holding a tool bar and more (choices, labels): painted as one tool
// bar band across its width, the tool bar in it showing the band.
void MarkToolbarBand(QWidget* row);

// The incremental search every combo box of a skinned form gets; registered
// by the service that owns it.
void SetSkinComboHandler(std::function<void(QComboBox*)> handler);

// The colours of one grid cell: striped by record number (from 1), white on
// the selection colour when selected.
struct GridCellPaint
{
    QColor background;
    QColor text;
};
GridCellPaint GridCellColors(int recordNumber, bool selected);
