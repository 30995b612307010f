#pragma once

class QDialog;
class QDialogButtonBox;

// The "&Ok" (default) and "&Cancel" buttons of a dialog, named bbOk and
// bbCancel, wired to the dialog's accept and reject.
QDialogButtonBox* OkCancelButtons(QDialog* dialog);
