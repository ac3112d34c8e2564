/*
 * Builds a dialog with one grid row per term and keeps it in step with the temporary table
 * tmp_fin_tests. The opener sets the public inputs, then LoadGrid fills the grid from the table.
 * From there each edit of a mark, a volume or the department is written straight to the table for
 * the focused row, so the grid and the table move together. Saving sends no grid data: it clears
 * the terms that are incomplete and hands DontCount back through the field. Closing with the other
 * button runs no SQL, so edits already written stay in the table.
 */
#include "xpCurrFinTestEditFormUnit.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "Format.h"
#include "Variants.h"
#include "cxTreeList.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Accepts both a real boolean and its text or number form, since a cell can hold either. An empty
// or null cell counts as unmarked, and so does any text other than exactly "1" or "true".
bool finTestMarked(const QVariant &v)
{
    if (xp::varIsEmptyOrNull(v))
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    return v.toString() == QLatin1String("1") || v.toString() == QLatin1String("true");
}

} // namespace

// The base class gets the deferred-create tag, so the widgets are built first and FinishCreate is
// called once they exist.
TxpCurrFinTestEditForm::TxpCurrFinTestEditForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

void TxpCurrFinTestEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpCurrFinTestEditForm"));
    setWindowTitle(QStringLiteral("Формы промежуточного и итогового контроля"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(ClientArea());
    TestResGrid = new TcxTreeList(ClientArea());
    TestResGrid->setObjectName(QStringLiteral("TestResGrid"));
    const char *const bandCaptions[] = {"", "", "Зачёты", "", "Не включать в общую сумму…", ""};
    // Bands are addressed by index from here on: column creation passes 0 to 5, and
    // SaveButtonClick asks whether band 3, the one with the volumes, is visible. Inserting a band
    // means renumbering those places.
    for (int i = 0; i < 6; ++i) {
        TcxTreeListBand *b = TestResGrid->Bands().Add();
        b->Caption()->setText(QString::fromUtf8(bandCaptions[i]));
        b->Caption()->setAlignHorz(taCenter);
        b->Position()->setColIndex(i);
    }
    TestResGrid->Bands().GetItem(4)->setVisible(false);
    auto add = [this](const char *name, const QString &caption, int band, const char *type, TColumnEditorClass editor,
                      bool editing, int width) {
        TcxTreeListColumn *c = TestResGrid->CreateColumn(TestResGrid->Bands().GetItem(band));
        // The name is more than a label. TestResGridLoaded finds the columns by it, and
        // cxTLfin_examPropertiesChange cuts off its first four characters to get the database
        // field, so a mark column must be called "cxTL" plus the field name.
        c->setName(QString::fromLatin1(name));
        c->Caption()->setText(caption);
        c->Caption()->setMultiline(true);
        c->Caption()->setAlignHorz(taCenter);
        c->DataBinding()->setValueType(QString::fromLatin1(type));
        c->Properties()->setColumnEditorClass(editor);
        c->setWidth(width);
        // Without this option a column stays read-only even though the grid as a whole allows
        // editing.
        if (editing)
            c->setOptions(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
        return c;
    };
    cxTLtlid = add("cxTLtlid", QString(), 0, "String", TColumnEditorClass::ceDefault, false, 40);
    cxTLtlid->setVisible(false);
    cxTLname = add("cxTLname", QStringLiteral("Уч. период"), 0, "String", TColumnEditorClass::ceDefault, false, 120);
    cxTLfin_exam = add("cxTLfin_exam", QStringLiteral("Экзамены"), 1, "Boolean", TColumnEditorClass::ceCheckBox, true, 70);
    cxTLfin_test = add("cxTLfin_test", QStringLiteral("Без оценки"), 2, "Boolean", TColumnEditorClass::ceCheckBox, true, 70);
    cxTLfin_test_with_grade =
        add("cxTLfin_test_with_grade", QStringLiteral("С оценкой"), 2, "Boolean", TColumnEditorClass::ceCheckBox, true, 70);
    cxTLfin_test_work = add("cxTLfin_test_work", QStringLiteral("Защита практ., курс. проекта"), 2, "Boolean",
                            TColumnEditorClass::ceCheckBox, true, 90);
    SessionVolumeColumn = add("SessionVolumeColumn", QStringLiteral("Объем на сессию, час"), 3, "Integer",
                              TColumnEditorClass::ceDefault, true, 80);
    OffSessionTestsColumn = add("OffSessionTestsColumn", QStringLiteral("Зачеты вне сессии, ч."), 3, "String",
                                TColumnEditorClass::ceSpinEdit, true, 80);
    OffSessionTestsColumn->Properties()->setMaxValue(9999999);
    cxTLdontSum = add("cxTLdontSum", QStringLiteral("…экзаменов, зачётов в семестре"), 4, "Boolean",
                      TColumnEditorClass::ceCheckBox, false, 60);
    cxTLdontSum->setVisible(false);
    CathedraColumn = add("CathedraColumn", QStringLiteral("Кафедра"), 5, "Integer", TColumnEditorClass::ceLookUp, true, 100);
    TestResGrid->OptionsView()->setBands(true);
    TestResGrid->setOptionsData(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    layout->addWidget(TestResGrid, 1);
    chkDontCount = new QCheckBox(QStringLiteral("не включать в общую сумму экзаменов, зачётов в семестре"), ClientArea());
    chkDontCount->setObjectName(QStringLiteral("chkDontCount"));
    lblDontCount = new QLabel(QStringLiteral("при проверке превышения их максимума"), ClientArea());
    lblDontCount->setObjectName(QStringLiteral("lblDontCount"));
    layout->addWidget(chkDontCount);
    layout->addWidget(lblDontCount);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    SaveButton = new TAdvGlowButton(ClientArea());
    SaveButton->setObjectName(QStringLiteral("SaveButton"));
    SaveButton->setText(QStringLiteral("Сохранить"));
    SaveButton->setDefault(true);
    CloseButton = new TAdvGlowButton(ClientArea());
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setText(QStringLiteral("Закрыть"));
    CloseButton->setProperty("cancel", true);
    buttons->addWidget(SaveButton);
    buttons->addWidget(CloseButton);
    layout->addLayout(buttons);

    // The modal result is set after the save inside the same guarded call, so a save that throws
    // never reaches mrOk.
    connect(SaveButton, &QPushButton::clicked, this, [this] {
        Guard(QStringLiteral("SaveButtonClick"), [this] {
            SaveButtonClick();
            SetModalResult(mrOk);
        });
    });
    connect(CloseButton, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    connect(chkDontCount, &QCheckBox::toggled, this, [this] { chkDontCountChange(); });
    // This hook can refuse an editor before it opens; the handlers connected below it act on
    // values already being entered.
    TestResGrid->setOnEditing([this](TcxCustomTreeList *, TcxTreeListColumn *column, bool &allow) {
        TestResGridEditing(column, allow);
    });
    for (TcxTreeListColumn *c : {cxTLfin_exam, cxTLfin_test, cxTLfin_test_with_grade, cxTLfin_test_work})
        c->Properties()->setOnEditValueChanged(
            [this](QObject *) { Guard(QStringLiteral("cxTLfin_examPropertiesChange"), [this] { cxTLfin_examPropertiesChange(); }); });
    CathedraColumn->Properties()->setOnEditValueChanged(
        [this](QObject *) { Guard(QStringLiteral("CathedraPropertiesChange"), [this] { CathedraPropertiesChange(); }); });
    // Each volume column has two handlers: OnChange resets the open editor while the user types,
    // and OnEditValueChanged stores the finished value. Both are needed, because the first never
    // touches the table.
    SessionVolumeColumn->Properties()->setOnChange([this](QObject *sender) { SessionVolumeColumnPropertiesChange(sender); });
    SessionVolumeColumn->Properties()->setOnEditValueChanged([this](QObject *) {
        Guard(QStringLiteral("SessionVolumeColumnPropertiesEditValueChanged"),
              [this] { SessionVolumeColumnPropertiesEditValueChanged(); });
    });
    OffSessionTestsColumn->Properties()->setOnChange(
        [this](QObject *sender) { OffSessionTestsColumnPropertiesChange(sender); });
    OffSessionTestsColumn->Properties()->setOnEditValueChanged([this](QObject *) {
        Guard(QStringLiteral("OffSessionTestsColumnPropertiesEditValueChanged"),
              [this] { OffSessionTestsColumnPropertiesEditValueChanged(); });
    });
    // Both volume columns share one display handler that shows zero as an empty cell.
    for (TcxTreeListColumn *c : {SessionVolumeColumn, OffSessionTestsColumn})
        c->setOnGetDisplayText([this](TcxTreeListColumn *column, TcxTreeListNode *node, QString &text) {
            TColumnCollection6GetDisplayText(column, node, text);
        });
    TestResGridLoaded();
}

// Binds the column fields again by name, so the grid's own columns are what the rest of the form
// works with. A column renamed in buildUi has to be renamed here too.
void TxpCurrFinTestEditForm::TestResGridLoaded()
{
    auto find = [this](const char *name) { return TestResGrid->ColumnByName(QString::fromLatin1(name)); };
    cxTLtlid = find("cxTLtlid");
    cxTLname = find("cxTLname");
    cxTLfin_exam = find("cxTLfin_exam");
    cxTLfin_test = find("cxTLfin_test");
    cxTLfin_test_with_grade = find("cxTLfin_test_with_grade");
    cxTLfin_test_work = find("cxTLfin_test_work");
    SessionVolumeColumn = find("SessionVolumeColumn");
    OffSessionTestsColumn = find("OffSessionTestsColumn");
    cxTLdontSum = find("cxTLdontSum");
    CathedraColumn = find("CathedraColumn");
}

// Needs VolumeUnit and DisciplineId set beforehand. The caption, the limit and the value type of
// the volume column are settled before any row is added, so the cells are filled under the right
// type. A second call starts from an empty grid and reads the table afresh.
void TxpCurrFinTestEditForm::LoadGrid()
{
    TxpDataModule &dm = dataModule();
    // Unit 2 means credits, with fractions allowed and at most 12; any other value means whole
    // hours, at most 72.
    if (VolumeUnit == 2) {
        SessionVolumeColumn->Caption()->setText(QStringLiteral("Объем на сессию, з.е."));
        SessionVolumeColumn->Properties()->setMaxValue(12);
        SessionVolumeColumn->DataBinding()->setValueType(QStringLiteral("Float"));
    } else {
        SessionVolumeColumn->Caption()->setText(QStringLiteral("Объем на сессию, час"));
        SessionVolumeColumn->Properties()->setMaxValue(72);
        SessionVolumeColumn->DataBinding()->setValueType(QStringLiteral("Integer"));
    }
    TStringList &items = CathedraColumn->Properties()->Items();
    dm.SetItemsFromSQL(&items,
                       xp::format(QStringLiteral("SELECT c.idcathedra, c.\"ShortName\" FROM cathedras c JOIN "
                                                 "course2cathedra cc ON cc.cathedraid = c.idcathedra WHERE cc.cid = %d "
                                                 "ORDER BY c.\"ShortName\""),
                                  {DisciplineId}),
                       false, false);
    // With one department or none there is nothing to choose, so the column is hidden.
    CathedraColumn->setVisible(items.Count() > 1);
    TestResGrid->ApplyBands(0);
    TestResGrid->Clear();
    // Zero volumes are read as null and so come up blank. Rows are sorted by the digits inside
    // number taken as an integer, which puts "10" after "2" where a text sort would not; a number
    // without digits counts as 0 and comes first.
    const std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(QStringLiteral(
        "SELECT tlid, name, fin_exam, fin_test, fin_test_with_grade, fin_test_work, nullif(session_volume, 0) AS "
        "session_volume, nullif(off_session_tests, 0) AS off_session_tests, cathedra FROM tmp_fin_tests ORDER BY "
        "coalesce(nullif(regexp_replace(coalesce(number::text, ''), '[^0-9]', '', 'g'), '')::integer, 0)"));
    auto F = [&q](const char *name) { return q->FieldByName(QString::fromLatin1(name)); };
    for (q->First(); !q->Eof(); q->Next()) {
        TcxTreeListNode *row = TestResGrid->Add();
        row->setValue(cxTLtlid->ItemIndex(), F("tlid")->AsString());
        row->setValue(cxTLname->ItemIndex(), F("name")->AsString());
        // The marks are stored as integers. Anything but 1, null included, becomes an unticked
        // box.
        row->setValue(cxTLfin_exam->ItemIndex(), F("fin_exam")->AsInteger() == 1);
        row->setValue(cxTLfin_test->ItemIndex(), F("fin_test")->AsInteger() == 1);
        row->setValue(cxTLfin_test_with_grade->ItemIndex(), F("fin_test_with_grade")->AsInteger() == 1);
        row->setValue(cxTLfin_test_work->ItemIndex(), F("fin_test_work")->AsInteger() == 1);
        row->setValue(SessionVolumeColumn->ItemIndex(), F("session_volume")->AsVariant());
        row->setValue(OffSessionTestsColumn->ItemIndex(), F("off_session_tests")->AsVariant());
        row->setValue(CathedraColumn->ItemIndex(), F("cathedra")->AsVariant());
        row->UpdateView();
    }
    TestResGrid->FullRefresh();
}

// Runs the base class first, then shows the state the opener passed in.
void TxpCurrFinTestEditForm::FormShow()
{
    TxpForm::FormShow();
    // Qt emits toggled only when the state changes. A DontCount of true therefore makes the text
    // bold through chkDontCountChange, while false leaves the fresh box as it is.
    chkDontCount->setChecked(DontCount);
    // In read-only mode the grid loses its editing option and the save button goes away, so
    // DontCount, which is written only on saving, keeps its value too.
    if (getParam(QStringLiteral("readonly")) == 1) {
        SaveButton->hide();
        TestResGrid->setOptionsData(TcxTreeDataOptions{});
    }
}

// A volume or a department makes sense only for a term that has some form of control. The other
// columns return early and keep the Allow they came with, otherwise the first mark of a row could
// never be set.
void TxpCurrFinTestEditForm::TestResGridEditing(TcxTreeListColumn *Column, bool &Allow)
{
    if (Column != SessionVolumeColumn && Column != OffSessionTestsColumn && Column != CathedraColumn)
        return;
    TcxTreeListNode *row = TestResGrid->GetFocusedNode();
    int marks = 0;
    if (row)
        for (TcxTreeListColumn *c : {cxTLfin_exam, cxTLfin_test, cxTLfin_test_with_grade, cxTLfin_test_work})
            marks += finTestMarked(row->getValue(c->ItemIndex())) ? 1 : 0;
    // One mark of the four is enough. Without a focused row the count stays 0 and editing is
    // refused.
    Allow = marks != 0;
}

// Gives the key for the WHERE clause of the updates. The callers check for a focused row first, so
// the 0 for a missing row does not reach their SQL.
int TxpCurrFinTestEditForm::focusedTlid() const
{
    TcxTreeListNode *row = TestResGrid->GetFocusedNode();
    return row ? row->getValue(cxTLtlid->ItemIndex()).toString().toInt() : 0;
}

// A lenient reading for comparisons: an empty cell, a missing row and text that is no number all
// give 0, and "1,5" is read as 1.5. storeVolume parses for itself because it has to reject bad
// text.
double TxpCurrFinTestEditForm::cellNumber(TcxTreeListNode *Row, TcxTreeListColumn *Column) const
{
    const QVariant v = Row ? Row->getValue(Column->ItemIndex()) : QVariant();
    if (xp::varIsEmptyOrNull(v))
        return 0;
    QString t = v.toString().trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return t.toDouble();
}

// One handler serves the four mark columns and takes the field from the focused column. It reads
// the value from the row, so the row must already hold the new mark when this is called.
void TxpCurrFinTestEditForm::cxTLfin_examPropertiesChange()
{
    TcxTreeListColumn *column = TestResGrid->GetFocusedColumn();
    TcxTreeListNode *row = TestResGrid->GetFocusedNode();
    if (!column || !row)
        return;
    // "cxTLfin_exam" without its first four characters is "fin_exam", the column of the table.
    const QString field = column->Name().mid(4);
    dataModule().ExecuteSQL(xp::format(QStringLiteral("UPDATE tmp_fin_tests SET %s = %d WHERE tlid = %d"),
                                       {field, finTestMarked(row->getValue(column->ItemIndex())) ? 1 : 0, focusedTlid()}));
}

// Writes the chosen department at once; the value passes through VariantAsSQLOrNull because the
// cell may be empty.
void TxpCurrFinTestEditForm::CathedraPropertiesChange()
{
    TcxTreeListNode *row = TestResGrid->GetFocusedNode();
    if (!row)
        return;
    dataModule().ExecuteSQL(xp::format(QStringLiteral("UPDATE tmp_fin_tests SET cathedra = %s WHERE tlid = %d"),
                                       {VariantAsSQLOrNull(row->getValue(CathedraColumn->ItemIndex())), focusedTlid()}));
}

void TxpCurrFinTestEditForm::SessionVolumeColumnPropertiesChange(QObject *Sender)
{
    // The volume entered first wins. To change kind, the user has to clear the other cell before
    // typing here.
    if (cellNumber(TestResGrid->GetFocusedNode(), OffSessionTestsColumn) != 0)
        if (auto *editor = dynamic_cast<IcxTreeColumnInterface *>(Sender))
            editor->SetValue(0);
}

// The mirror of SessionVolumeColumnPropertiesChange. A sender without the editor interface is left
// alone, and storeVolume applies the same rule again when the value is stored.
void TxpCurrFinTestEditForm::OffSessionTestsColumnPropertiesChange(QObject *Sender)
{
    if (cellNumber(TestResGrid->GetFocusedNode(), SessionVolumeColumn) != 0)
        if (auto *editor = dynamic_cast<IcxTreeColumnInterface *>(Sender))
            editor->SetValue(0);
}

// Stores the focused row's volume from Column in Field, unless Other already holds one. With 36 in
// the session column, entering 4 in the off-session column puts 0 back in the cell and 0 in the
// table.
void TxpCurrFinTestEditForm::storeVolume(const char *Field, TcxTreeListColumn *Column, TcxTreeListColumn *Other)
{
    TcxTreeListNode *row = TestResGrid->GetFocusedNode();
    if (!row)
        return;
    // The two volumes of a term exclude each other.
    if (cellNumber(row, Other) != 0)
        row->setValue(Column->ItemIndex(), 0);
    const QVariant v = row->getValue(Column->ItemIndex());
    QString text = xp::varIsEmptyOrNull(v) ? QString() : v.toString().trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    // An empty cell and a plain zero are both stored as 0, so clearing a cell really removes the
    // volume.
    QString literal = QStringLiteral("0");
    if (!text.isEmpty()) {
        bool ok = false;
        // Text that does not parse throws before the UPDATE, so the table keeps its former value.
        const double d = text.toDouble(&ok);
        if (!ok)
            throw EConvertError(xp::format(QStringLiteral("\"%s\" is an invalid float"), {text}));
        if (d != 0)
            literal = FloatToSqlStr(d);
    }
    dataModule().ExecuteSQL(xp::format(QStringLiteral("UPDATE tmp_fin_tests SET %s = %s::numeric WHERE tlid = %d"),
                                       {QString::fromLatin1(Field), literal, focusedTlid()}));
}

void TxpCurrFinTestEditForm::SessionVolumeColumnPropertiesEditValueChanged()
{
    storeVolume("session_volume", SessionVolumeColumn, OffSessionTestsColumn);
}

void TxpCurrFinTestEditForm::OffSessionTestsColumnPropertiesEditValueChanged()
{
    storeVolume("off_session_tests", OffSessionTestsColumn, SessionVolumeColumn);
}

// Changes only the text shown: the cell keeps its 0, and the calculations that read the cell are
// not affected.
void TxpCurrFinTestEditForm::TColumnCollection6GetDisplayText(TcxTreeListColumn *Column, TcxTreeListNode *Node,
                                                              QString &Text)
{
    const QVariant v = Node ? Node->getValue(Column->ItemIndex()) : QVariant();
    if (xp::varIsEmptyOrNull(v) || cellNumber(Node, Column) == 0)
        Text.clear();
}

void TxpCurrFinTestEditForm::chkDontCountChange()
{
    // The caption continues in the label below the box, so both get the same font and read as one
    // sentence.
    QFont font = chkDontCount->font();
    font.setBold(chkDontCount->isChecked());
    chkDontCount->setFont(font);
    lblDontCount->setFont(font);
}

// Works on the table alone, since every edit is already there. Two conditions each yield 1 or 0,
// and a term is kept only when they add up to 2.
void TxpCurrFinTestEditForm::SaveButtonClick()
{
    DontCount = chkDontCount->isChecked();
    // When the volume band is hidden or no volume is required, the volume condition is a constant
    // 1 and the marks alone decide.
    const bool bandShown = TestResGrid->Bands().GetItem(3)->Visible();
    const QString volume = bandShown && !VolumeNotRequired
                               ? QStringLiteral("case when coalesce(off_session_tests, 0) + coalesce(session_volume, 0) "
                                                "<> 0 then 1 else 0 end")
                               : QStringLiteral("1");
    const QString marks = QStringLiteral("case when coalesce(fin_exam, 0) + coalesce(fin_test, 0) + "
                                         "coalesce(fin_test_with_grade, 0) + coalesce(fin_test_work, 0) <> 0 then 1 "
                                         "else 0 end");
    // An exam with 36 hours gives 1 + 1 = 2 and stays. An exam without a volume gives 0 + 1 and is
    // cleared, as is a volume without a mark. The second statement turns a null fin_test_work into
    // 0.
    dataModule().ExecuteSQL(
        QStringLiteral("UPDATE tmp_fin_tests SET fin_exam = 0, fin_test = 0, fin_test_with_grade = 0, "
                       "off_session_tests = 0, session_volume = 0 WHERE (") +
        volume + QStringLiteral(") + (") + marks +
        QStringLiteral(") <> 2; \r\nUPDATE tmp_fin_tests SET fin_test_work = 0 WHERE coalesce(fin_test_work, 0) = 0; "));
}
