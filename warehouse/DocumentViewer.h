#pragma once

// "单据详情" of one stock document of any kind, header and lines, read only:
// shown modally, the window freed when it closes.  The pending lists and
// queries of every subsystem whose documents move stock open it.
void ShowInOutDetail(int inOutRecnum);
