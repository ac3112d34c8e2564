#pragma once

// Loads staff, learners or applicants from a spreadsheet: the file and sheet
// choice, the column model of the personal-file columns, the template, the
// reading of a sheet into the grid of the kind and the transaction frame of
// the import. The writers of each kind answer whether to commit.

#include "xpFormUnit.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFileDialog;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTabWidget;
class TAdvGlowButton;
class TcxCustomTreeList;
class TcxStyle;
class TcxStyleRepository;
class TcxTreeListBand;
class TcxTreeListColumn;
class TcxTreeListNode;
class TqdmButtonEdit;
class TxpTreeList;
enum class TcxValueKind;

namespace xp {
struct Cell;
class TModuleRegistry;
}

enum class TColumnValueType : quint8 { String = 0, Integer = 1, Float = 2, Date = 3 };

// The grid's value type text of the kind: "String", "Integer", "Float", "Date".
QString ColumnValueTypeText(TColumnValueType Type);

// A column of the file that goes to a column of the personal file.
class TColumnTranslate
{
public:
    // The header texts it may stand under; the first is the grid's caption.
    QStringList Captions;
    // The xp_personal_file column as written into SQL; empty for read-only
    // columns (the school grades).
    QString FieldName;
    // One "%s" that wraps the value's literal.
    QString Expression;
    QStringList Values;
    TColumnValueType ValueType = TColumnValueType::String;
};

// The ordered translations of one kind, owned.
class TColumnDesc
{
public:
    TColumnDesc() = default;
    TColumnDesc(const TColumnDesc &) = delete;
    TColumnDesc &operator=(const TColumnDesc &) = delete;
    ~TColumnDesc();

    TColumnTranslate *Add(const QStringList &Captions, TColumnValueType ValueType, const QString &FieldName,
                          const QString &Expression);
    TColumnTranslate *Add(const QStringList &Captions, TColumnValueType ValueType, const QString &FieldName,
                          const QString &Expression, const QStringList &Values);
    void Clear();
    int Count() const { return int(m_items.size()); }
    TColumnTranslate *Item(int Index) const { return m_items.at(size_t(Index)).get(); }
    // The first translation with the caption, compared ignoring case.
    TColumnTranslate *FindByCaption(const QString &Caption) const;
    // The band's first column linked to the translation.
    static TcxTreeListColumn *FindBandColumn(const TColumnTranslate *Translate, TcxTreeListBand *Band);
    // The band's columns replaced by one per translation, in order.
    void BuildBandColumns(TcxTreeListBand *Band) const;
    // True without allowed values, else when the text is one of them (ignoring case).
    static bool IsAllowedValue(const TColumnTranslate *Translate, const QString &Text);
    // The translation a column was built for; nullptr for a fixed column.
    static TColumnTranslate *TranslationOf(const TcxTreeListColumn *Column);

private:
    std::vector<std::unique_ptr<TColumnTranslate>> m_items;
};

class TxpTeachersImportForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpTeachersImportForm(QObject *Owner = nullptr);
    ~TxpTeachersImportForm() override;

    // The opener's part: the kind, and for learners the school years of the
    // list ("key=text" lines, its first item included) with the chosen one.
    void Prepare(int Kind, const QString &SchoolYears, qint64 Year);

    QWidget *Panel1 = nullptr;
    TAdvGlowButton *FileButton = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *BeginRowEdit = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *BeginColumnEdit = nullptr;
    QLabel *cxLabel1 = nullptr;
    QComboBox *Sheets = nullptr;
    TAdvGlowButton *btnSelectAll = nullptr;
    TAdvGlowButton *btnMakeTemplate = nullptr;
    QLabel *lblReqFieldsIsEmpty = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QWidget *TeacherSheet = nullptr;
    QWidget *StudentShhet = nullptr;
    QWidget *ApplicantSheet = nullptr;
    TxpTreeList *Teachers = nullptr;
    TxpTreeList *Students = nullptr;
    TxpTreeList *Applicants = nullptr;
    QWidget *Panel4 = nullptr;
    QLabel *cxLabel2 = nullptr;
    TqdmButtonEdit *edtOrder = nullptr;
    QLabel *cxLabel3 = nullptr;
    QDateEdit *edtOrderDate = nullptr;
    QCheckBox *SameOrder = nullptr;
    QLabel *cxLabel5 = nullptr;
    TqdmButtonEdit *edtOrder1 = nullptr;
    QLabel *cxLabel6 = nullptr;
    QDateEdit *edtOrderDate1 = nullptr;
    QCheckBox *OrderFromFile = nullptr;
    QLabel *Label4 = nullptr;
    QComboBox *cbSchoolYear = nullptr;
    QWidget *Panel3 = nullptr;
    QLabel *Label3 = nullptr;
    QComboBox *cxStudyyears = nullptr;
    QWidget *Panel2 = nullptr;
    TAdvGlowButton *ImportButton = nullptr;
    TAdvGlowButton *CancelButton = nullptr;
    QProgressBar *ProgressBar = nullptr;
    QFileDialog *OpenDialog = nullptr;
    QFileDialog *SaveDialog = nullptr;
    TcxStyleRepository *cxStyleRepository = nullptr;
    TcxStyle *cxReqIsEmpty = nullptr;

    // Fixed columns of the staff grid.
    TcxTreeListColumn *LoadTeacherCol = nullptr, *LastNameColumn = nullptr, *FirstNameColumn = nullptr,
                      *PatronymicColumn = nullptr, *SexColumn = nullptr, *BirthDateColumn = nullptr, *CMColumn = nullptr,
                      *RankColumn = nullptr, *PhotoColumn = nullptr, *InBaseColumn = nullptr, *MidColumn = nullptr;
    // Fixed columns of the learner grid.
    TcxTreeListColumn *LoadStudentCol = nullptr, *OrderNumColumn = nullptr, *OrderDateColumn = nullptr,
                      *StFamilyColumn = nullptr, *STNameColumn = nullptr, *StPatronymicColumn = nullptr,
                      *StSexColumn = nullptr, *StBirthDateColumn = nullptr, *stMIDColumn = nullptr,
                      *StCategoryColumn = nullptr, *StGroupColumn = nullptr, *stPhotoColumn = nullptr,
                      *stFoundColumn = nullptr, *stCountryColumn = nullptr, *stFactAddress = nullptr;

    int ImportKind = 0;
    int SchoolYear = 0;
    // Header captions with the fixed column that receives them, in order.
    QList<QPair<QString, TcxTreeListColumn *>> ColumnMap;
    TxpTreeList *CurrentGrid = nullptr;
    std::unique_ptr<TColumnDesc> StaffColumns, StudentColumns, ApplicantColumns;
    TcxTreeListColumn *LastNameCol = nullptr, *FirstNameCol = nullptr, *PatronymicCol = nullptr,
                      *BirthDateCol = nullptr, *FoundCol = nullptr, *LoadCol = nullptr, *MidCol = nullptr;
    bool SelectAllState = false;
    // The chosen workbook and its folder (bare photo names are resolved there).
    QString FileName;
    QString FileFolder;
    // The education levels, read at creation.
    QStringList EducationLevels;

    void FormCreate() override;
    void FormShow() override;
    void FormDestroy();
    void TeachersLoaded();
    void StudentsLoaded();
    void cxStyleRepositoryLoaded();
    void FileButtonClick();
    void SheetsChange();
    void SheetsClick();
    void btnMakeTemplateClick();
    void btnSelectAllClick();
    void ImportButtonClick();

    void LoadSheet(int SheetIndex, int Kind, TColumnDesc &Desc);
    // The grid value of a cell for a column of the kind; null for an empty or
    // error cell. A date text that does not read raises EConvertError.
    static QVariant ParseCellValue(const xp::Cell *Cell, TcxValueKind Kind);
    bool HasMissingRequired(TcxTreeListNode *Node) const;
    bool IsGradeValid(TcxTreeListNode *Node, const QString &Caption) const;
    // The only column with the caption; raises when there is none or several.
    static int FindColumnByCaption(TcxCustomTreeList *Grid, const QString &Caption);
    void StudentscxTreeListStylesGetContentStyle(TcxCustomTreeList *Sender, TcxTreeListColumn *Column,
                                                 TcxTreeListNode *Node, TcxStyle *&Style);

    // The persons created during one press, "0" and then ",id" each.
    QString CreatedIds;
    // 7 update the ticked persons found, 6 create new ones, 2 cancel; 7
    // without asking when no ticked row was found.
    int AskUpdateExisting(TxpTreeList *Grid);
    // The translation columns of the row as ",field..." and ",value...".
    void BuildInsertLists(TxpTreeList *Grid, int Row, QString &Fields, QString &Values) const;
    // ", field=value" of each translation column; with FilledOnly an empty
    // cell is left out, so it never clears a stored value.
    QString BuildSetList(TxpTreeList *Grid, int Row, bool FilledOnly) const;
    // Stores the JPEG file fitted into 400 x 400 and below 512 KiB.
    void UpdatePhoto(int Id, const QString &FileName);
    // NULL for a null value or an empty text, else the text's literal.
    static QString CellTextLiteral(const QVariant &Value);
    // The learner's grade under that caption as a text literal, NULL when empty.
    QString GradeLiteral(TcxTreeListNode *Node, const QString &Caption) const;

    // The order panel of the learners.
    void edtOrderButtonClick();
    void edtOrder1ButtonClick();
    void SameOrderChange();
    void OrderFromFileClick();

protected:
    // The writers of each kind: true when their rows were written and the
    // transaction is to be committed.
    virtual bool ImportTeachers();
    virtual bool ImportStudents();
    virtual bool ImportApplicants();

private:
    void buildUi();
    void buildTeachers();
    void buildStudents();
    void buildApplicants();
    void fillColumnMap();
    void recognisePerson(TcxTreeListNode *Node, const QString &PersonTable, int &Errors, bool &BirthError);
    // False when the row repeats a person created in this press and the
    // user does not want a second one.
    bool acceptNewPerson(TxpTreeList *Grid, TcxTreeListNode *Node);
    // A new person with empty texts and the login of the prefix, noted in
    // CreatedIds; Birth is a date literal or NULL.
    int createPerson(const QString &Last, const QString &First, const QString &Middle, const QString &Birth,
                     QChar LoginPrefix);
    // The literal of a translation column's value, wrapped by its expression.
    QString translationLiteral(const TColumnTranslate *Translate, const QVariant &Value, bool CheckAllowed) const;
    // The photo file of the cell: a bare name lies beside the workbook.
    QString photoFileOf(const QVariant &Value) const;
    // The enrolment order picker into the edit and the date; From, when
    // valid, leaves out the orders in force before it.
    void pickOrder(TqdmButtonEdit *Edit, QDateEdit *Date, const QDate &From);
    int m_pickedSheet = -1;
};

namespace xp {
// A column width given in characters of the default font as the workbook
// model's inches.
double spreadsheetCharsToInches(double Chars);
} // namespace xp

// Registers the form under its class name for the lists' import buttons.
void registerTeachersImportForm(xp::TModuleRegistry &Registry);
