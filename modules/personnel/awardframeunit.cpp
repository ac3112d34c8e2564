/*
 * Shows one person's awards in a grid and stores them in xp_teacher_awards by replacing the
 * person's whole set. Load fills the kind list first, then the rows, taking code and name from the
 * classifier or from the record itself. Adding a row and double-clicking one both go through
 * ChooseAward, which writes the chosen award into the focused node and derives its direction and
 * kind. Save acts only when Modified is set and rebuilds the records from the cells. The column
 * pointers come from AwardsGridLoaded, which must have run before these steps.
 */
#include "awardframeunit.h"

#include "DateFormat.h"
#include "Field.h"
#include "ModuleSql.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "qdm_data_components.h"
#include "xpAwardsChooseFormUnit.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

#include <QVBoxLayout>

#include <memory>

TPersonalAwardsFrame::TPersonalAwardsFrame(QWidget *Owner) : TPersonalTableFrame(Owner)
{
    setObjectName(QStringLiteral("PersonalAwardsFrame"));
    buildGrid();
}

TPersonalAwardsFrame::~TPersonalAwardsFrame() = default;

void TPersonalAwardsFrame::buildGrid()
{
    AwardsGrid = new TxpTreeList(this);
    AwardsGrid->setObjectName(QStringLiteral("AwardsGrid"));
    AwardsGrid->setOptionsData(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    AwardsGrid->setOptionsSelection(TcxTreeSelectionOptions{TcxTreeSelectionOption::CellSelect});
    AwardsGrid->Styles()->setHeader(QStringLiteral("GrayHeader"));
    auto add = [this](const char *name, const QString &caption, const char *type, int width) {
        TcxTreeListColumn *c = AwardsGrid->CreateColumn();
        c->setName(QString::fromLatin1(name));
        c->Caption()->setText(caption);
        c->DataBinding()->setValueType(QString::fromLatin1(type));
        c->setWidth(width);
        c->setOptions({TcxTreeDataOption::tlEditing});
        return c;
    };
    // The award itself (key, code, name) is set by the chooser, not typed in the cell.
    const auto chosen = [](TcxTreeListColumn *c) {
        c->setOptions({});
        return c;
    };
    chosen(add("AwardsGridColumnIdOkin", QString(), "String", 40))->setVisible(false);
    chosen(add("AwardsGridColumnCode", QStringLiteral("Код"), "String", 70));
    chosen(add("AwardsNameColumn", QStringLiteral("Наименование"), "String", 220));
    add("AwardsDocNameColumn", QStringLiteral("Название документа"), "String", 160);
    add("AwardsDocNumColumn", QStringLiteral("Номер документа"), "String", 90);
    add("AwardsDocDateColumn", QStringLiteral("Дата"), "DateTime", 80)
        ->Properties()
        ->setColumnEditorClass(TColumnEditorClass::ceDatePicker);
    // Load writes these same two texts, AppendRow writes the second and Save compares with the
    // first, so a change of wording has to be made there too. A cell with any other text is saved
    // as False.
    TcxTreeListColumn *acting = add("AwardsGridColumnActingMO", QStringLiteral("Действующие в МО"), "String", 80);
    acting->Properties()->setColumnEditorClass(TColumnEditorClass::ceComboBox);
    acting->Properties()->Items().Add(QStringLiteral("Да"));
    acting->Properties()->Items().Add(QStringLiteral("Нет"));
    add("AwardsGridColumnKind", QStringLiteral("Вид"), "Integer", 120)
        ->Properties()
        ->setColumnEditorClass(TColumnEditorClass::ceLookUp);
    // Derived from the classifier section and not written by Save, so Load works it out again.
    chosen(add("AwardsGridColumnDirection", QStringLiteral("Направление"), "String", 140))
        ->Properties()
        ->setReadOnly(true);
    add("AwardsReasonColumn", QStringLiteral("Основание для награждения"), "String", 200)
        ->Caption()
        ->setAlignHorz(taCenter);
    AwardsGrid->setOnLoaded([this](QObject *) {
        xp::runGuarded(this, QStringLiteral("AwardsGridLoaded"), QStringLiteral("main"), [this] { AwardsGridLoaded(); });
    });
    AwardsGrid->setOnEdited([this](TcxCustomTreeList *, TcxTreeListColumn *) {
        xp::runGuarded(this, QStringLiteral("AwardsGridEdited"), QStringLiteral("main"), [this] { AwardsGridEdited(); });
    });
    AwardsGrid->setOnDblClick([this](QObject *) {
        xp::runGuarded(this, QStringLiteral("AwardsGridDblClick"), QStringLiteral("main"),
                       [this] { AwardsGridDblClick(); });
    });
    AwardsGrid->loaded();
    // The grid takes the client area above the button panel.
    auto *column = static_cast<QVBoxLayout *>(layout());
    // takeAt passes ownership of the layout item to the caller, hence the delete; a widget item
    // does not take its widget with it.
    delete column->takeAt(0);
    column->insertWidget(0, AwardsGrid, 1);
}

// The names repeat those in buildGrid and must stay equal to them, since the pointers are used
// elsewhere without a null test.
void TPersonalAwardsFrame::AwardsGridLoaded()
{
    auto find = [this](const char *name) { return AwardsGrid->ColumnByName(QString::fromLatin1(name)); };
    AwardsGridColumnIdOkin = find("AwardsGridColumnIdOkin");
    AwardsGridColumnCode = find("AwardsGridColumnCode");
    AwardsNameColumn = find("AwardsNameColumn");
    AwardsDocNameColumn = find("AwardsDocNameColumn");
    AwardsDocNumColumn = find("AwardsDocNumColumn");
    AwardsDocDateColumn = find("AwardsDocDateColumn");
    AwardsGridColumnActingMO = find("AwardsGridColumnActingMO");
    AwardsGridColumnKind = find("AwardsGridColumnKind");
    AwardsGridColumnDirection = find("AwardsGridColumnDirection");
    AwardsReasonColumn = find("AwardsReasonColumn");
}

void TPersonalAwardsFrame::AwardsGridEdited()
{
    SetModified();
}

void TPersonalAwardsFrame::AwardsGridDblClick()
{
    TcxTreeListNode *node = AwardsGrid->GetFocusedNode();
    if (!node)
        return;
    QVariant key = node->getValue(AwardsGridColumnIdOkin->ItemIndex());
    // An empty key is passed as 0, the value for no classifier award, and true lets the chooser
    // start from the row's present name and code.
    ChooseAward(xp::varIsEmptyOrNull(key) ? QVariant(0) : key, true);
    // Also after a cancelled chooser.
    SetModified();
    RefreshView();
}

QString TPersonalAwardsFrame::DirectionOfSection(const QString &SectionCode)
{
    if (SectionCode == QLatin1String("55"))
        return QStringLiteral("Государственные награды");
    if (SectionCode == QLatin1String("66") || SectionCode == QLatin1String("67"))
        return QStringLiteral("Ведомственные награды");
    return QString();
}

QString TPersonalAwardsFrame::DirectionOfListIndex(int Index)
{
    // The order has to follow the chooser's list: index 0 gives 55 and the state awards text, 1
    // and 2 give 66 and 67 and the departmental one, while -1 or 3 gives an empty text.
    static const char *const codes[] = {"55", "66", "67"};
    return Index >= 0 && Index < 3 ? DirectionOfSection(QString::fromLatin1(codes[Index])) : QString();
}

qint64 TPersonalAwardsFrame::FindKindId(const QString &AwardName, const TStringList &Kinds)
{
    for (int i = 0; i < Kinds.Count(); ++i) {
        const QString kind = Kinds.Strings(i);
        // An empty kind name is skipped because contains finds an empty string in any text. The
        // first hit wins: with kinds "Медаль" and "Орден" in this order, "Медаль ордена" holds
        // both when case is ignored and gets the id of "Медаль".
        if (!kind.isEmpty() && AwardName.contains(kind, Qt::CaseInsensitive))
            return xp::objectToInt(Kinds.Objects(i));
    }
    return 0;
}

bool TPersonalAwardsFrame::ChooseAward(const QVariant &InitialKey, bool EditMode)
{
    // Taken before the dialog opens, so the result goes to the row that had the focus then.
    // AppendRow relies on this and focuses its new node first.
    TcxTreeListNode *node = AwardsGrid->GetFocusedNode();
    const std::unique_ptr<TxpAwardsChooseForm> chooser = std::make_unique<TxpAwardsChooseForm>(nullptr);
    chooser->IdOkin = xp::varIsEmptyOrNull(InitialKey) ? 0 : qint32(xp::varToInt64(InitialKey));
    if (EditMode && node) {
        const QVariant name = node->getValue(AwardsNameColumn->ItemIndex());
        if (!xp::varIsEmptyOrNull(name))
            chooser->AwardName = xp::varToStr(name);
        const QVariant code = node->getValue(AwardsGridColumnCode->ItemIndex());
        if (!xp::varIsEmptyOrNull(code))
            chooser->Code = xp::varToStr(code);
    }
    chooser->ShowModal();
    if (!chooser->Chosen || !node)
        return chooser->Chosen;
    const int index = chooser->cxComboBoxCatalogsAdwards->currentIndex();
    // A hand-typed award gets key 0, which makes Load read code and name back from the record's
    // own codeOkinHand and Name. For a classifier award those two are saved as well, but Load
    // takes the values of okin instead.
    if (index == TxpAwardsChooseForm::ManualIndex) {
        node->setValue(AwardsGridColumnIdOkin->ItemIndex(), QStringLiteral("0"));
        node->setValue(AwardsGridColumnCode->ItemIndex(), chooser->EditCode->text());
        node->setValue(AwardsNameColumn->ItemIndex(), chooser->EditTextAward->text());
    } else {
        node->setValue(AwardsGridColumnIdOkin->ItemIndex(), QString::number(chooser->IdOkin));
        node->setValue(AwardsGridColumnCode->ItemIndex(), chooser->Code);
        node->setValue(AwardsNameColumn->ItemIndex(), chooser->AwardName);
    }
    node->setValue(AwardsGridColumnDirection->ItemIndex(), DirectionOfListIndex(index));
    // Read from the cell, so it serves both branches. Each choice with a name sets the kind anew,
    // in place of one picked by hand, and writes 0 when no kind name occurs in it.
    const QString name = xp::varToStr(node->getValue(AwardsNameColumn->ItemIndex()));
    if (!name.trimmed().isEmpty())
        node->setValue(AwardsGridColumnKind->ItemIndex(),
                       FindKindId(name, AwardsGridColumnKind->Properties()->Items()));
    return true;
}

void TPersonalAwardsFrame::Load()
{
    TxpDataModule &dm = dataModule();
    // Filled before the rows, since the kind cells hold ids from this list. The order by name also
    // settles which kind FindKindId meets first.
    dm.SetItemsFromSQL(&AwardsGridColumnKind->Properties()->Items(),
                       QStringLiteral("select id, name\r\nfrom awardkind a\r\norder by name;"), false, false);
    AwardsGrid->Clear();
    AwardsGrid->BeginUpdate();
    try {
        // The left joins keep awards that have no classifier entry, section or kind. The kind id
        // comes from awardkind, not from the award, so an id missing there is loaded as null.
        const std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(
            QStringLiteral("SELECT T.*, O.code as codeOkin, O.name as nameOkin, ak.id as idAwardKind, okr.code as "
                           "coderazdel,t.reason FROM xp_teacher_awards T left join okin O on O.idOkin=T.idOkin left "
                           "join okin_razdel okr on okr.idrazdel=O.idrazdel left join awardkind ak on "
                           "ak.id=T.idawardkind WHERE T.mid = ")
            + QString::number(Mid) + QStringLiteral(";"));
        auto F = [&q](const char *name) { return q->FieldByName(QString::fromLatin1(name)); };
        for (q->First(); !q->Eof(); q->Next()) {
            TcxTreeListNode *node = AwardsGrid->Add();
            node->setValue(AwardsDocNameColumn->ItemIndex(), F("DocName")->AsVariant());
            node->setValue(AwardsDocNumColumn->ItemIndex(), F("DocNum")->AsVariant());
            node->setValue(AwardsDocDateColumn->ItemIndex(), F("DocDate")->AsVariant());
            node->setValue(AwardsGridColumnIdOkin->ItemIndex(), F("idOkin")->AsVariant());
            node->setValue(AwardsGridColumnActingMO->ItemIndex(),
                           F("acting_mo")->AsBoolean() ? QStringLiteral("Да") : QStringLiteral("Нет"));
            node->setValue(AwardsGridColumnKind->ItemIndex(), F("idAwardKind")->AsVariant());
            node->setValue(AwardsReasonColumn->ItemIndex(), F("reason")->AsVariant());
            if (F("idOkin")->AsInteger() > 0) {
                node->setValue(AwardsGridColumnCode->ItemIndex(), F("codeOkin")->AsVariant());
                node->setValue(AwardsNameColumn->ItemIndex(), F("nameOkin")->AsVariant());
                node->setValue(AwardsGridColumnDirection->ItemIndex(), DirectionOfSection(F("coderazdel")->AsString()));
            } else {
                node->setValue(AwardsGridColumnCode->ItemIndex(), F("codeOkinHand")->AsVariant());
                node->setValue(AwardsNameColumn->ItemIndex(), F("Name")->AsVariant());
            }
        }
    } catch (...) {
        // EndUpdate has to match BeginUpdate on failure too, or the grid would stay in its update
        // state after the exception.
        AwardsGrid->EndUpdate();
        throw;
    }
    AwardsGrid->EndUpdate();
    // Cleared only once the rows are in, so a failed Load leaves the flag as it was and a Save
    // right after a good one writes nothing.
    Modified = false;
    RefreshView();
}

QString TPersonalAwardsFrame::DocDateText(TcxTreeListNode *Node) const
{
    // A value typed into the cell may be text that is no date at all.
    const QVariant v = Node->getValue(AwardsDocDateColumn->ItemIndex());
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    // Dates read by Load come through here. Save and ValidateRow parse this text back, so the
    // column's display format has to be one that tryStrToDate understands.
    return Node->GetDisplayText(AwardsDocDateColumn);
}

void TPersonalAwardsFrame::Save(qint32 PersonKey)
{
    if (!Modified)
        return;
    // The person's awards are all deleted and the grid's rows inserted again in the same batch, so
    // a removed row needs no tracking. The delete must stay in front, or it would take the new
    // records too.
    QString batch = QStringLiteral("DELETE FROM xp_teacher_awards WHERE mid = ") + QString::number(PersonKey)
                    + QStringLiteral(";\r");
    for (TcxTreeListNode *node = AwardsGrid->GetFirstNode(); node; node = node->GetNext()) {
        const QVariant name = node->getValue(AwardsNameColumn->ItemIndex());
        // A nameless row is passed over. As the delete above covers the whole person, a record it
        // came from is gone after the save.
        if (xp::varToStr(name).trimmed().isEmpty())
            continue;
        const QVariant kind = node->getValue(AwardsGridColumnKind->ItemIndex());
        TDateTime date = 0;
        const QString dateText = DocDateText(node);
        const QString dateSql = xp::tryStrToDate(dateText, date) ? SqlDateLiteral(date) : QStringLiteral("NULL");
        // The arguments follow the column list one by one, so both must be changed together.
        // Document name and number are cut to 255 characters: a name of 300 keeps its first 255.
        batch += xp::format(QStringLiteral("INSERT INTO xp_teacher_awards (mid, Name, DocName, DocNum, idOkin, "
                                           "codeOkinHand, acting_mo, idawardkind, DocDate,reason)\rSELECT %d,%s, "
                                           "left(%s,255), left(%s,255), %s, %s, %s,%s, %s,%s;\r"),
                            {PersonKey, VariantAsSQL(name),
                             VariantAsSQL(node->getValue(AwardsDocNameColumn->ItemIndex())),
                             VariantAsSQL(node->getValue(AwardsDocNumColumn->ItemIndex())),
                             VariantAsSQL(node->getValue(AwardsGridColumnIdOkin->ItemIndex())),
                             VariantAsSQL(node->getValue(AwardsGridColumnCode->ItemIndex())),
                             xp::varToStr(node->getValue(AwardsGridColumnActingMO->ItemIndex())) == u"Да"
                                 ? QStringLiteral("True")
                                 : QStringLiteral("False"),
                             VarIsBlank(kind, true) ? QStringLiteral("NULL") : VariantAsSQL(kind), dateSql,
                             VariantAsSQL(node->getValue(AwardsReasonColumn->ItemIndex()))});
    }
    dataModule().ExecuteSQL(batch);
}

bool TPersonalAwardsFrame::AppendRow()
{
    TcxTreeListNode *node = AwardsGrid->Add();
    AwardsGrid->SetFocusedNode(node);
    node->setValue(AwardsGridColumnActingMO->ItemIndex(), QStringLiteral("Нет"));
    // Key 0 and false open the chooser without data from the row. A cancel deletes the node again,
    // so it leaves no empty row behind.
    if (ChooseAward(QVariant(0), false))
        return true;
    node->Delete();
    return false;
}

bool TPersonalAwardsFrame::RemoveRow()
{
    TcxTreeListNode *node = AwardsGrid->GetFocusedNode();
    if (!node)
        return false;
    node->Delete();
    return true;
}

void TPersonalAwardsFrame::RefreshView()
{
    AwardsGrid->UpdateView();
}

bool TPersonalAwardsFrame::ValidateRow(TcxTreeListNode *Node, TcxTreeListColumn *&Column, QString &Message)
{
    if (xp::varToStr(Node->getValue(AwardsNameColumn->ItemIndex())).trimmed().isEmpty()) {
        Message = QStringLiteral("Укажите название.");
        Column = AwardsNameColumn;
        return false;
    }
    TDateTime date = 0;
    // The check needs PersonalFileTable, a date that parses and a known birthday; lacking one of
    // these it is skipped. Both sides are day numbers and the test is strict: with a birthday on
    // day 100, a document of day 99 is refused and one of day 100 passes.
    if (PersonalFileTable && xp::tryStrToDate(DocDateText(Node), date)) {
        TField *birthday = PersonalFileTable->FindField(QStringLiteral("Birthday"));
        if (birthday && !birthday->IsNull() && xp::dateToDays(birthday->AsDateTime().date()) > date) {
            Message = QStringLiteral("Дата документа меньше даты рождения");
            Column = AwardsDocDateColumn;
            return false;
        }
    }
    return true;
}

bool TPersonalAwardsFrame::Validate()
{
    return ValidateRows(AwardsGrid);
}
