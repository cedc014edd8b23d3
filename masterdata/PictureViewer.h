#pragma once

#include "masterdata/PictureStore.h"

class QString;
class QWidget;
class TFrmFixImageInfo;

// "图片管理": opens the picture manager of one record (owner key, its code,
// the picture kind), modal over ownerWindow (none: the form it is opened
// from); it frees itself when closed.  readOnly 1 only browses.
TFrmFixImageInfo* ShowPictures(int owner, const QString& code, int kind, int readOnly, QWidget* ownerWindow = nullptr);
