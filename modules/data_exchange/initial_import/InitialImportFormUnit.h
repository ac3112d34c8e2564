#pragma once

// The initial import of a new installation's reference data: one tab per
// kind of reference data, each with a grid that a sheet of a workbook fills;
// the binding of sheets to kinds by their names, the preload, the template
// workbook and the run of the kind loaders (InitialImportRun.h).

#include "Exception.h"
#include "xpFormUnit.h"

#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableWidget;
class QWidget;
class TAdvGlowButton;
class TxpFindIndicatorForm;

namespace xp {
class TModuleRegistry;
class Worksheet;
struct Cell;
}

// One kind of reference data: the tab caption (also the sheet name looked
// for), the header texts and the field names the values reach SQL under.
struct TImportKindDef
{
    QString Caption;
    QStringList Headers;
    QStringList Fields;
};

constexpr int ImportKindCount = 38;
// Kind number 1 to 38 at index number - 1.
const std::array<TImportKindDef, ImportKindCount> &ImportKindDefs();

// What the form knows about one kind: where its data comes from and its grid.
struct TImportKindSettings
{
    int KindNo = 0;
    // Page index + 1 of the tab whose caption is the kind's.
    int TabNo = 0;
    QString FileName;
    QString SheetName;
    // 1-based sheet column of the first grid column and sheet row of the
    // first data row.
    int BeginCol = 1;
    int BeginRow = 4;
    QTableWidget *Grid = nullptr;
};

// Raised by a loader to end the whole run at a row of a kind.
class TCancelImportError : public Exception
{
    XP_EXCEPTION_BODY(TCancelImportError)
public:
    TCancelImportError(const Exception &E, const TImportKindSettings *Settings, int RowIndex, int GridRow);
    TCancelImportError(const QString &Text, const TImportKindSettings *Settings, int RowIndex, int GridRow);

    const TImportKindSettings *Settings = nullptr;
    // Zero-based among the kind's statement rows.
    int RowIndex = 0;
    // The grid row (1 for the first data row) the statement row was made of.
    int GridRow = 0;
    QString ErrorText;
    QString ErrorClass;
};

// Sheet names of an added workbook, normalised, each with the kind it was
// bound to (0: none).
using TSheetList = std::vector<std::pair<QString, int>>;

class TInitialImportForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TInitialImportForm(QObject *Owner = nullptr);
    ~TInitialImportForm() override;

    QWidget *Panel1 = nullptr;
    QLabel *Label1 = nullptr;
    QComboBox *cbFiles = nullptr;
    TAdvGlowButton *AddFileButton = nullptr;
    QLabel *Label2 = nullptr;
    QComboBox *cbSheets = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *BeginRowEdit = nullptr;
    QLabel *Label4 = nullptr;
    QLineEdit *BeginColumnEdit = nullptr;
    TAdvGlowButton *BtnPreload = nullptr;
    TAdvGlowButton *MakeTemplate = nullptr;
    QWidget *Panel4 = nullptr;
    QCheckBox *cbAllowPlansAll = nullptr;
    QCheckBox *cbAllowUmkAll = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QWidget *Panel2 = nullptr;
    QCheckBox *cbCancel = nullptr;
    TAdvGlowButton *doImport = nullptr;
    TAdvGlowButton *Button2 = nullptr;
    QFileDialog *SelectFile = nullptr;
    QFileDialog *templateDlg = nullptr;

    // Kind settings, index kind number - 1.
    std::array<TImportKindSettings, ImportKindCount> Settings;

    void FormShow() override;
    void FormDestroy();
    void PageControl1Changing(int LeavingPage);
    void PageControl1Change();
    void AddFileButtonClick();
    void cbFilesCloseUp();
    void cbSheetsCloseUp();
    void BtnPreloadClick();
    void cbAllowPlansAllClick();
    void cbAllowUmkAllClick();
    void MakeTemplateClick();
    void doImportClick();
    void Button2Click();

    // The settings whose tab number is PageIndex + 1 (the highest kind
    // number on ties); nullptr for none.
    TImportKindSettings *FindKindSettings(int PageIndex);
    bool ScanWorkbook(const QString &FileName, TSheetList &SheetList, TxpFindIndicatorForm *Indicator);
    void PreloadWorkbook(const QString &FileName, TxpFindIndicatorForm *Indicator);
    void StorePageSettings(int PageIndex);
    void LoadPageSettings(int PageIndex);
    void SyncAllCheckBoxes();
    // Toggles a yes/no data cell of the current kind between "Да" and "Нет";
    // an empty cell stays as it is.
    void ToggleYesNoCell(int Column, int Row);

    // The sheet list of a cbFiles item (1 and up); nullptr for item 0.
    const TSheetList *SheetListOf(int Item) const;

    // Grid access with the fixed header as row 0: data rows from 1.
    static QString GridCell(const QTableWidget *Grid, int Column, int Row);
    static void SetGridCell(QTableWidget *Grid, int Column, int Row, const QString &Text);
    // Rows including the fixed one.
    static int GridRowCount(const QTableWidget *Grid);
    static void SetGridRowCount(QTableWidget *Grid, int Rows);
    // The width the columns share: the grid's inside width.
    static int GridClientWidth(const QTableWidget *Grid);

    static bool IsYes(const QString &Text);
    static QString YesNoText(const QString &Text);
    // The grid text of a sheet cell: blanks and control runs made one blank,
    // numbers with a full stop, dates as yyyy-mm-dd.
    static QString CellText(const xp::Cell *Cell);
    // Underscores as blanks, trimmed.
    static QString NormalisedSheetName(const QString &Name);
    // Equal when only the case of ASCII letters differs.
    static bool SameTextAscii(const QString &A, const QString &B);

private:
    void buildUi();
    void SetupGrids();
    void FindHeaderRow(TImportKindSettings &S, const xp::Worksheet &Sheet);
    void FillYesNoColumn(int Column, bool Yes);
    bool isYesNoKind() const;

    std::vector<std::unique_ptr<TSheetList>> m_sheetLists;
    bool m_updating = false;
    bool m_gridsReady = false;
    int m_currentPage = -1;
};

void registerInitialImportForm(xp::TModuleRegistry &Registry);
