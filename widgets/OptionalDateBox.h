#pragma once

class QLineEdit;

// A due date typed into a line edit ("yyyy-MM-dd", blank for none): entered
// while it holds no date it shows "0000-00-00" to type over, left without a
// date it is emptied, and a double click on an editable box without a date
// fills in today.  The caller reads it with MasterEditDialog::DateOrNull.
void MakeOptionalDateBox(QLineEdit* box);
