#pragma once

#include "printing/LayoutOwner.h"
#include "printing/TemplateDesignerModel.h"

#include <QDialog>

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTimer;
class QToolButton;
class TTemplateCanvas;
class TfrmPreview;
class TrptDM;

// The template designer of a layout and its owner (a print form's
// template, a user report's layout): the page canvas, a side panel with the
// selected item's properties (text, pipeline and field from the owner's
// pipelines, formula, format, font, alignment, border, colour, image), the
// page and band settings, the fields the layout reads that the owner does
// not have, and a live preview of the layout over the owner's data. Saves
// through the owner under the name typed (or the owner's own name); a
// layout that reads a missing field is not saved.
class TfrmTemplateDesigner : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTemplateDesigner(report::TLayoutOwner& owner, QWidget* parent = nullptr);
    // On a print form's templates.
    explicit TfrmTemplateDesigner(TrptDM& form, QWidget* parent = nullptr);
    ~TfrmTemplateDesigner() override;

    report::TTemplateDesign& Design() { return *design_; }
    TTemplateCanvas* Canvas() const { return canvas_; }

    // Adds an item of the type to the selected band (the first band when
    // none is selected) and selects it; a field starts on the band's
    // pipeline and its first field.
    report::TItemRef AddItem(report::ItemType type);
    void DeleteItemClick();
    void AddBandClick(report::TBandRef::Part part);
    void AddNestedDetailClick();
    void AddGroupClick();
    void DeleteBandClick();
    // Puts a picture file (a logo) into the selected image item; the picture
    // is stored in the template.
    void LoadImageFile(const QString& fileName);
    void LoadImageClick();
    // Checks and stores the layout; false when it was not saved (the
    // reason was shown).
    bool SaveClick();
    // Saves when needed, then makes the template the default of its kind.
    void SetAsDefaultClick();
    // Lays the layout out over the owner's data into the preview.
    void RefreshPreview();

    QLineEdit* edName = nullptr;
    QAction* actUndo = nullptr;
    QAction* actRedo = nullptr;
    QPushButton* bbSave = nullptr;
    QPushButton* bbSetAsDefault = nullptr;
    QPushButton* bbClose = nullptr;
    QToolButton* tbAddBand = nullptr;
    QToolButton* tbAddItem = nullptr;
    QListWidget* lstMissing = nullptr;
    QTabWidget* tabSide = nullptr;
    TfrmPreview* Preview = nullptr;
    QLabel* lbPreviewError = nullptr;

    // Page and band
    // The canvas's zoom: "Fit Width" (as the window is resized) or 50-200%.
    QComboBox* cbZoom = nullptr;
    QComboBox* cbPageSize = nullptr;
    QCheckBox* chLandscape = nullptr;
    QGroupBox* gbBand = nullptr;
    QDoubleSpinBox* edBandHeight = nullptr;
    // The selected item
    QGroupBox* gbItem = nullptr;
    QLabel* lbItemType = nullptr;
    QLineEdit* edText = nullptr;
    QComboBox* cbPipeline = nullptr;
    QComboBox* cbField = nullptr;
    QComboBox* cbFormula = nullptr;
    QComboBox* cbFormat = nullptr;
    QFontComboBox* cbFontFamily = nullptr;
    QDoubleSpinBox* edFontSize = nullptr;
    QCheckBox* chBold = nullptr;
    QCheckBox* chItalic = nullptr;
    QComboBox* cbAlign = nullptr;
    QComboBox* cbVAlign = nullptr;
    QCheckBox* chWrap = nullptr;
    QDoubleSpinBox* edBorder = nullptr;
    QDoubleSpinBox* edX = nullptr;
    QDoubleSpinBox* edY = nullptr;
    QDoubleSpinBox* edW = nullptr;
    QDoubleSpinBox* edH = nullptr;
    QPushButton* bbImage = nullptr;
    QPushButton* bbColor = nullptr;

protected:
    void reject() override;

private:
    QWidget* makeProperties();
    void layoutChanged();
    void fillProperties();
    void fillMissing();
    void updateTitle();
    // Changes not in the data file yet: the layout's, or a new name.
    bool unsaved() const;
    // Applies a change of the selected item's properties as one step.
    void editItem(const QString& what, const std::function<void(report::TItem&)>& edit);
    report::TBandRef targetBand() const;

    TfrmTemplateDesigner(std::unique_ptr<report::TLayoutOwner> owned, report::TLayoutOwner* owner,
                         QWidget* parent);

    std::unique_ptr<report::TLayoutOwner> owned_; // the print form's, made here
    report::TLayoutOwner& owner_;
    std::unique_ptr<report::TTemplateDesign> design_;
    TTemplateCanvas* canvas_ = nullptr;
    QStackedWidget* previewStack_ = nullptr;
    QTimer* previewTimer_ = nullptr;
    QString savedName_; // the name the layout is stored under; empty: new
    bool filling_ = false;
};

// Opens the designer on the print form's current template (a new one when
// the form has none) and returns when the user closes it.
void OpenTemplateDesigner(TrptDM& form);
// Opens the designer on the owner's layout, until the user closes it.
void OpenTemplateDesigner(report::TLayoutOwner& owner);
