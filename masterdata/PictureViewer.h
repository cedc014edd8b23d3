#pragma once

#include "masterdata/PictureStore.h"

class QString;
class TFrmFixImageInfo;

// "图片管理": opens the picture manager of one record (owner key, its code,
// the picture kind), modal over the main window; it frees itself when
// closed.  readOnly 1 only browses.
TFrmFixImageInfo* ShowPictures(int owner, const QString& code, int kind, int readOnly);
