/*
 * Edits two sets of annual norms on one tabbed form: a grid of discipline types against education
 * levels, and four panels of value editors built by shared helpers. The constructor only lays out
 * the controls; FormShow reads the grid from the database, builds the panels and then locks them
 * if access is not full. Edits stay in the controls until SaveButtonClick writes them. What to
 * write is tracked without a separate list: a hidden flag marks an edited row, and a negative Tag
 * marks an edited level column. Access must be settled before the form is shown, because FormShow
 * reads ReadOnly.
 */
#include "xpLoadSetupFormUnit.h"

#include "AdvGlowButton.h"
#include "Format.h"
#include "Variants.h"
#include "cxTreeList.h"
#include "methodical_work/LoadNormEditors.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpRoleAccessUnit.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

// The section name SetAccess passes to GetAccess by way of GetAccessSection. It is decoded as
// UTF-8, so the source must stay in that encoding.
const char *const kLoadSetupSection = "Нормы учебной загрузки по ВУЗу";

// Name becomes the object name, and grdType2LevelLoaded finds the fixed columns by these names, so
// renaming one here means renaming it there too.
TcxTreeListColumn *loadSetupColumn(TcxTreeList *Grid, TcxTreeListBand *Band, const char *Name, const QString &Caption,
                                   const char *Type, int Width)
{
    TcxTreeListColumn *c = Grid->CreateColumn(Band);
    c->setName(QString::fromLatin1(Name));
    c->Caption()->setText(Caption);
    c->DataBinding()->setValueType(QString::fromLatin1(Type));
    c->setWidth(Width);
    return c;
}

} // namespace

// Builds the grid tab, the four scroll tabs and the buttons, and reads no data. FinishCreate comes
// last, when every control and connection is in place.
TxpLoadSetupForm::TxpLoadSetupForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("xpLoadSetupForm"));
    setWindowTitle(QStringLiteral("Нормы учебной нагрузки по вузу"));
    resize(1000, 640);
    auto *root = new QVBoxLayout(ClientArea());
    PageControl = new QTabWidget(ClientArea());
    PageControl->setObjectName(QStringLiteral("PageControl"));
    root->addWidget(PageControl, 1);

    auto *first = new QWidget(PageControl);
    first->setObjectName(QStringLiteral("TabSheet0"));
    auto *v = new QVBoxLayout(first);
    grdType2Level = new TcxTreeList(first);
    grdType2Level->setObjectName(QStringLiteral("grdType2Level"));
    grdType2Level->OptionsView()->setBands(true);
    grdType2Level->setOptionsData(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    grdType2Level->setOptionsSelection(TcxTreeSelectionOptions{TcxTreeSelectionOption::CellSelect});
    grdType2Level->setDefaultRowHeight(50);
    TypeBand = grdType2Level->Bands().Add();
    TypeBand->setWidth(420);
    // The key of the discipline type. It is hidden but needed: FindOrAddTypeRow matches rows on it
    // and the save takes the type from it.
    loadSetupColumn(grdType2Level, TypeBand, "IDColumn", QString(), "Integer", 40)->setVisible(false);
    // Editable in place; its text is never stored.
    loadSetupColumn(grdType2Level, TypeBand, "TypeColumn", QStringLiteral("Циклы учебных дисциплин"), "String", 420)
        ->setOptions(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    // Set by MarkNormChanged; the save skips rows where it is still false.
    loadSetupColumn(grdType2Level, TypeBand, "ChangeFlagColumn", QString(), "Boolean", 40)->setVisible(false);
    LevelBand = grdType2Level->Bands().Add();
    // The placeholder of the level band; the levels replace it at load.
    loadSetupColumn(grdType2Level, LevelBand, "LevelPlaceholderColumn", QString(), "Integer", 150);
    // The handler is installed before loaded() is called, since the column pointers used by all
    // later row access are filled only there.
    grdType2Level->setOnLoaded([this](QObject *) { grdType2LevelLoaded(); });
    grdType2Level->loaded();
    v->addWidget(grdType2Level);
    PageControl->addTab(first, QStringLiteral("НОРМЫ ГОДОВОЙ НАГРУЗКИ ПО ВИДАМ ДИСЦИПЛИН (час)"));
    const QString captions[4] = {QStringLiteral("НОРМЫ ГОДОВОЙ НАГРУЗКИ ПО ВЫПОЛНЕНИЮ АДМИНИСТРАТИВНЫХ ОБЯЗАННОСТЕЙ (час)"),
                                 QStringLiteral("НОРМЫ ГОДОВОЙ НАГРУЗКИ ПО РУКОВОДСТВУ И ПРОВЕРКЕ РАБОТ"),
                                 QStringLiteral("НОРМЫ ГОДОВОЙ НАГРУЗКИ ПО ПРИЕМУ ОТЧЕТНЫХ ФОРМ"),
                                 QStringLiteral("НОРМЫ ЧИСЛЕННОСТИ (человек) ")};
    // Box i sits on tab i + 1, and FormShow passes the same i + 1 as the kind of norm, so the
    // order of the captions must follow those kinds: the box at index 0 is kind 1, the
    // administrative duties.
    for (int i = 0; i < 4; ++i) {
        auto *scroll = new QScrollArea(PageControl);
        scroll->setObjectName(QStringLiteral("ScrollBox%1").arg(i + 1));
        scroll->setWidgetResizable(true);
        auto *box = new QWidget(scroll);
        box->setObjectName(QStringLiteral("LoadBox%1").arg(i + 1));
        scroll->setWidget(box);
        LoadBoxes[size_t(i)] = box;
        PageControl->addTab(scroll, captions[i]);
    }

    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    SaveButton = new TAdvGlowButton(ClientArea());
    SaveButton->setObjectName(QStringLiteral("SaveButton"));
    SaveButton->setCaption(QStringLiteral("Сохранить"));
    SaveButton->setAutoDefault(false);
    CancelButton = new TAdvGlowButton(ClientArea());
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setCaption(QStringLiteral("Отмена"));
    CancelButton->setAutoDefault(false);
    CancelButton->setProperty("cancel", true);
    bottom->addWidget(SaveButton);
    bottom->addWidget(CancelButton);
    root->addLayout(bottom);
    connect(SaveButton, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("SaveButtonClick"), [this] { SaveButtonClick(); }); });
    // Closes without writing: the edits live only in the controls and go with the form.
    connect(CancelButton, &QAbstractButton::clicked, this, [this] { SetModalResult(mrCancel); });
    FinishCreate();
}

TxpLoadSetupForm::~TxpLoadSetupForm() = default;

QString TxpLoadSetupForm::GetAccessSection() const
{
    return QString::fromUtf8(kLoadSetupSection);
}

// AccessGroup has to be set before SetAccess runs, as the lookup there uses it.
void TxpLoadSetupForm::FormCreate()
{
    TxpForm::FormCreate();
    AccessGroup = QStringLiteral("Справочники");
}

void TxpLoadSetupForm::grdType2LevelLoaded()
{
    IDColumn = grdType2Level->ColumnByName(QStringLiteral("IDColumn"));
    TypeColumn = grdType2Level->ColumnByName(QStringLiteral("TypeColumn"));
    ChangeFlagColumn = grdType2Level->ColumnByName(QStringLiteral("ChangeFlagColumn"));
}

// Only the exact right "Полный" allows editing; an empty or any other answer makes the form
// read-only. The editors themselves are locked later, in FormShow, because the panels do not exist
// yet.
void TxpLoadSetupForm::SetAccess()
{
    TxpForm::SetAccess();
    ReadOnly = GetAccess(AccessGroup, GetAccessSection()) != QStringLiteral("Полный");
    SaveButton->setVisible(!ReadOnly);
}

// Locking comes last: applyReadOnly disables the editors it finds at that moment, so panels built
// after it would stay editable.
void TxpLoadSetupForm::FormShow()
{
    TxpForm::FormShow();
    LoadTypeLevelNorms();
    for (int i = 0; i < 4; ++i)
        BuildLoadPanel(0, 0, i + 1, LoadBoxes[size_t(i)], LoadEditors[size_t(i)], QString());
    PageControl->setCurrentIndex(0);
    if (ReadOnly)
        applyReadOnly();
}

// A level column keeps its level key in Tag, and MarkNormChanged turns the sign to record an edit.
// The absolute value gives the key in both states: 3 and -3 are both level 3.
qint32 TxpLoadSetupForm::LevelOf(const TcxTreeListColumn *Column)
{
    return qint32(qAbs(Column->Tag()));
}

// The column is matched by level key and not by title, so two levels with the same title keep
// separate columns. Level must be positive, because its sign carries the edit mark.
TcxTreeListColumn *TxpLoadSetupForm::FindOrAddLevelColumn(qint32 Level, const QString &Title)
{
    for (int i = 0; i < LevelBand->GetColumnCount(); ++i)
        if (LevelOf(LevelBand->getColumn(i)) == Level)
            return LevelBand->getColumn(i);
    // Created without a name, which is then derived from the key: level 3 becomes LevelColumn3.
    TcxTreeListColumn *c = loadSetupColumn(grdType2Level, LevelBand, "", Title, "Integer", 150);
    c->setName(QStringLiteral("LevelColumn%1").arg(Level));
    c->Caption()->setAlignHorz(taCenter);
    c->Properties()->setColumnEditorClass(TColumnEditorClass::ceSpinEdit);
    c->setOptions(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    c->setTag(Level);
    c->Properties()->setOnEditValueChanged(
        [this](QObject *) { Guard(QStringLiteral("MarkNormChanged"), [this] { MarkNormChanged(); }); });
    return c;
}

// Matches on the hidden key. A new row starts with the change flag off, so loading alone gives the
// save nothing to write.
TcxTreeListNode *TxpLoadSetupForm::FindOrAddTypeRow(qint32 Type, const QString &Name)
{
    for (TcxTreeListNode *n = grdType2Level->GetFirstNode(); n; n = n->GetNextSibling())
        if (n->getValue(IDColumn->ItemIndex()).toInt() == Type)
            return n;
    TcxTreeListNode *n = grdType2Level->Add();
    n->setValue(IDColumn->ItemIndex(), Type);
    n->setValue(TypeColumn->ItemIndex(), Name);
    n->setValue(ChangeFlagColumn->ItemIndex(), false);
    return n;
}

// Rebuilds rows and level columns from scratch, which also drops all edit marks. The cross join
// yields a record for each type and level even where no norm is stored: 3 types and 4 levels give
// 12 records, folded into 3 rows and 4 columns.
void TxpLoadSetupForm::LoadTypeLevelNorms()
{
    grdType2Level->BeginUpdate();
    grdType2Level->Clear();
    // Deletes the first column until none is left, as the remaining ones move down after each
    // delete.
    while (LevelBand->GetColumnCount() > 0)
        LevelBand->getColumn(0)->Delete();
    // Rows and columns by key, whatever order the server gives the join.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(QStringLiteral(
        "SELECT  lvl.ideducationlevel, lvl.title,  dt.discipline_type, dt.name,  ld.load FROM education_levels lvl  "
        "CROSS JOIN discipline_type dt   LEFT JOIN c_load_type_level ld ON ld.ideducationlevel = lvl.ideducationlevel      "
        "                           AND ld.discipline_type = dt.discipline_type  ORDER BY dt.discipline_type, "
        "lvl.ideducationlevel"));
    for (; !q->Eof(); q->Next()) {
        TcxTreeListColumn *c = FindOrAddLevelColumn(q->FieldByName(QStringLiteral("ideducationlevel"))->AsInteger(),
                                                    q->FieldByName(QStringLiteral("title"))->AsString());
        TcxTreeListNode *n = FindOrAddTypeRow(q->FieldByName(QStringLiteral("discipline_type"))->AsInteger(),
                                              q->FieldByName(QStringLiteral("name"))->AsString());
        TField *load = q->FieldByName(QStringLiteral("load"));
        // An absent norm is shown as 0, the same as a stored zero.
        n->setValue(c->ItemIndex(), load->IsNull() ? 0 : load->AsInteger());
    }
    grdType2Level->EndUpdate();
    grdType2Level->ApplyBands(0);
    grdType2Level->update();
}

// Marks the focused row and column, not a single cell. SaveTypeLevelNorms later works out the
// cells from the two marks.
void TxpLoadSetupForm::MarkNormChanged()
{
    TcxTreeListNode *n = grdType2Level->GetFocusedNode();
    TcxTreeListColumn *c = grdType2Level->GetFocusedColumn();
    if (n)
        n->setValue(ChangeFlagColumn->ItemIndex(), true);
    // The test for a positive Tag keeps a second edit from turning the mark back: 3 becomes -3 and
    // stays so. The band test leaves the type columns out.
    if (c && c->Tag() > 0 && c->Band() == LevelBand)
        c->setTag(-c->Tag());
}

// Writes the cells where a marked row crosses a marked column. Editing row A in level 1 and row B
// in level 2 therefore writes four cells, two of them with the values they already show. An unset
// norm among them is stored as 0, which loads the same as before.
void TxpLoadSetupForm::SaveTypeLevelNorms()
{
    TxpDataModule &dm = dataModule();
    for (TcxTreeListNode *n = grdType2Level->GetFirstNode(); n; n = n->GetNextSibling()) {
        if (!n->getValue(ChangeFlagColumn->ItemIndex()).toBool())
            continue;
        const qint32 type = n->getValue(IDColumn->ItemIndex()).toInt();
        for (int i = 0; i < LevelBand->GetColumnCount(); ++i) {
            TcxTreeListColumn *c = LevelBand->getColumn(i);
            // A Tag that is not negative means no cell of this level was edited.
            if (c->Tag() >= 0)
                continue;
            // Delete and insert together serve new and existing norms alike, and replace whatever
            // was stored for the pair. LevelOf strips the mark from the key, and an emptied cell
            // is stored as 0.
            dm.ExecuteSQL(xp::format(QStringLiteral("DELETE FROM c_load_type_level WHERE discipline_type = %0:d AND "
                                                    "ideducationlevel = %1:d;INSERT INTO c_load_type_level(discipline_type,"
                                                    "ideducationlevel,load) VALUES (%0:d,%1:d,%2:d);"),
                                     {type, LevelOf(c), VarToIntDef(n->getValue(c->ItemIndex()), 0)}));
        }
    }
}

void TxpLoadSetupForm::SaveButtonClick()
{
    // A cell editor still open hands its value to the grid.
    SaveButton->setFocus();
    // The editor is closed only if it gives up its value, and this has to come before the save,
    // which reads node values and not the open editor.
    if (grdType2Level->EditorVisible() && grdType2Level->EditorGetValue())
        grdType2Level->setEditorMode(false);
    SaveTypeLevelNorms();
    for (int i = 0; i < 4; ++i)
        SaveLoadValues(0, 0, LoadEditors[size_t(i)], QString());
    SetModalResult(mrOk);
}

// Disables input controls by type on all tabs, so scroll areas and labels stay usable for reading.
void TxpLoadSetupForm::applyReadOnly()
{
    SaveButton->setVisible(false);
    // The editors go grey; the grids and what holds them stay, without editing.
    for (int i = 0; i < PageControl->count(); ++i)
        for (QWidget *w : PageControl->widget(i)->findChildren<QWidget *>()) {
            // The grid and its inner widgets are skipped so that it can still be scrolled; its
            // editing is switched off below through its options.
            if (w == grdType2Level || grdType2Level->isAncestorOf(w))
                continue;
            if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w) || qobject_cast<QAbstractSpinBox *>(w)
                || qobject_cast<QComboBox *>(w) || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w))
                w->setEnabled(false);
        }
    // An empty option set removes tlEditing, which the constructor had set for the grid.
    grdType2Level->setOptionsData({});
}
