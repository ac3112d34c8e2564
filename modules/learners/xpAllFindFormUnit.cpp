/*
 * Finds people by parts of their full name and opens the selected person's card as an employee or
 * as a learner. FindSQL() turns the text of eFind into the query that GetSQL() hands to the base
 * list, and the two open buttons then work on the current grid row. They read its values by column
 * title, so the aliases in FindSQL() and the titles in the click handlers must be changed
 * together. The list itself is read-only; the one write made here is the archive status set in
 * bOpenAsTeacherClick().
 */
#include "xpAllFindFormUnit.h"

#include "AdvGlowButton.h"
#include "DBGridEh.h"
#include "MemTable.h"
#include "ModuleContract.h"
#include "personnel/PersonnelListCommands.h"
#include "Variants.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpKadryEditFormUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

// Creation is split because virtual calls made in a base constructor do not reach the overrides of
// this class, and GetSQL() needs eFind. FinishLookCreate() therefore has to stay last, after
// buildControls().
TxpAllFindForm::TxpAllFindForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    setObjectName(QStringLiteral("xpAllFindForm"));
    setWindowTitle(QStringLiteral("Поиск по переменному и постоянному составу"));
    UnitName = QStringLiteral("xpAllFindFormUnit");
    buildControls();
    FinishLookCreate();
}

void TxpAllFindForm::buildControls()
{
    auto *top = new QWidget(ClientArea());
    top->setObjectName(QStringLiteral("TopPanel"));
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(8, 4, 8, 4);
    auto *label = new QLabel(QStringLiteral("Введите для поиска по ФИО"), top);
    eFind = new QLineEdit(top);
    eFind->setObjectName(QStringLiteral("eFind"));
    label->setBuddy(eFind);
    // Creates a button, adds it to the row and connects its click. Name is kept as a bare pointer
    // and read again at every click, so it must be a string literal or live as long as the form.
    // Handlers run inside Guard() under a name such as "NextButtonClick".
    const auto button = [this, top, row](const char *Name, const QString &Caption, void (TxpAllFindForm::*Handler)()) {
        auto *b = new TAdvGlowButton(top);
        b->setObjectName(QLatin1String(Name));
        b->setText(Caption);
        // In a QDialog an auto-default button can be pressed by Enter, so this is switched off for
        // the whole row.
        b->setAutoDefault(false);
        row->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, Name, Handler] {
            Guard(QLatin1String(Name) + QStringLiteral("Click"), [this, Handler] { (this->*Handler)(); });
        });
        return b;
    };
    row->addWidget(label);
    row->addWidget(eFind, 1);
    NextButton = button("NextButton", QStringLiteral("Обновить"), &TxpAllFindForm::NextButtonClick);
    bOpenAsTeacher = button("bOpenAsTeacher", QStringLiteral("В постоянном составе"), &TxpAllFindForm::bOpenAsTeacherClick);
    bOpenAsStudent = button("bOpenAsStudent", QStringLiteral("В переменном составе"), &TxpAllFindForm::bOpenAsStudentClick);
    // Index 0 places the search row above everything the base form has already laid out.
    if (auto *root = qobject_cast<QBoxLayout *>(ClientArea()->layout()))
        root->insertWidget(0, top);
    // The base form's editing buttons are hidden rather than deleted, because its members still
    // point to them. The casts give the list a single element type.
    for (QWidget *b : {static_cast<QWidget *>(AddButton), static_cast<QWidget *>(EditButton),
                       static_cast<QWidget *>(DeleteButton), static_cast<QWidget *>(CloneButton)})
        b->setVisible(false);
}

// A person is kept unless some word is missing from the name, so "ив пет" finds "Петров Иван"
// whatever the order or case. The learner status comes from the latest transfer, with the higher
// xp_status winning on equal dates: status 3 shows the target group, 4 the type and 10 the status
// name. A student without a transfer is "Новый", and a person not in students gets null, which the
// open buttons rely on. People without a personal file are not listed.
QString TxpAllFindForm::FindSQL(const QString &Text)
{
    // Every word of the text somewhere in the normalised name; a blank text
    // lists everybody. position() keeps "%" and "_" plain characters.
    return QStringLiteral(
               "select * from (select pf.xp_pf_id as \"_xp_pf_id\", xp_f_get_mid_fio(p.mid, 0) as \"ФИО\","
               " pf.birthday as \"Дата рождения\", pf.inn as \"ИНН\", pf.\"number\" as \"Личный номер\","
               " mr.short_title as \"Звание\", psc.name as \"Категория\","
               " case when exists (select 1 from students s where s.mid = p.mid) then"
               " case when ls.xp_key is null then 'Новый'"
               " when lt.xp_status in (1, 2, 3, 7, 12) then lt.group_to_text"
               " when lt.xp_status in (4, 5, 6, 8, 9, 11, 13, 14) then ls.\"Type\""
               " when lt.xp_status = 10 then ls.\"name\" end end as \"Статус обучающегося\","
               " pf.workstatus as \"Статус работающего\","
               " (select d.shortname from vw_staff vs join vw_divisions d on d.id = vs.depid"
               " where vs.mid = p.mid and vs.is_main order by vs.id limit 1) as \"Подразделение\","
               " (select ps.name from vw_staff vs join positions ps on ps.pid = vs.positionid"
               " where vs.mid = p.mid and vs.is_main order by vs.id limit 1) as \"Должность\","
               " (select string_agg(distinct d.shortname, ', ') from vw_staff vs join vw_divisions d on d.id = vs.depid"
               " where vs.mid = p.mid and vs.is_main is not true) as \"Подразделения по совмещению\","
               " (select string_agg(distinct ps.name, ', ') from vw_staff vs join positions ps on ps.pid = vs.positionid"
               " where vs.mid = p.mid and vs.is_main is not true) as \"Должности по совмещению\""
               " from people p join xp_personal_file pf on pf.mid = p.mid"
               " left join military_rank mr on mr.id_mil_rank = pf.\"MilitaryRank\""
               " left join prep_struc_category psc on psc.cid = pf.category"
               " left join lateral (select t.xp_status, t.group_to_text from groupuser_transfer t where t.mid = p.mid"
               " order by t.xp_date desc, t.xp_status desc limit 1) lt on true"
               " left join xp_status ls on ls.xp_key = lt.xp_status,"
               " (select lower(trim(%1::text)) as words) f"
               " where f.words = '' or not exists (select 1 from regexp_split_to_table(f.words, '\\s+') w(word)"
               " where w.word <> '' and position(w.word in lower(regexp_replace(coalesce(p.lastname, '') || ' ' ||"
               " coalesce(p.firstname, '') || ' ' || coalesce(p.patronymic, ''), '\\s+', ' ', 'g'))) = 0)) q")
        .arg(SqlStringLiteral(Text));
}

// ReadOnlyView() comes after the base call so that it has the last word over whatever the access
// rights have set.
void TxpAllFindForm::SetAccess()
{
    TxpLookForm::SetAccess();
    ReadOnlyView();
}

// Reads the field when the query is built, so typing alone changes nothing until the list is
// refreshed.
void TxpAllFindForm::GetSQL(QString &SQL)
{
    SQL = FindSQL(eFind->text());
}

void TxpAllFindForm::NextButtonClick()
{
    Refresh();
}

// Also answers false while there is no data source or table, so callers can use it as their first
// check.
bool TxpAllFindForm::hasColumn(const QString &Title) const
{
    return DataSource() && DataSource()->MemTable() && DataSource()->IndexOfColumn(Title) >= 0;
}

// Gives an invalid QVariant when the table, the column or a current record within range is
// missing. A null table forces column to -1, so the test below returns before t is used.
QVariant TxpAllFindForm::currentValue(const QString &Title) const
{
    xp::MemTable *t = DataSource() ? DataSource()->MemTable() : nullptr;
    const int column = t ? DataSource()->IndexOfColumn(Title) : -1;
    const int record = DataGrid->currentRecord();
    if (column < 0 || record < 0 || record >= t->recordCount())
        return QVariant();
    return t->value(record, column);
}

// Acts on the working status of the current row: a filled one opens the employee card, and a blank
// one may lead to an offer to archive the person.
void TxpAllFindForm::bOpenAsTeacherClick()
{
    const QString working = QStringLiteral("Статус работающего");
    // hasColumn() has to come first, because it covers a null data source before Loaded() is
    // called on it.
    if (!hasColumn(working) || !DataSource()->Loaded())
        return;
    const QVariant status = currentValue(working);
    // Null and blank differ here: a null status, or no current row, ends the click, while an empty
    // string goes on to the archive question.
    if (xp::varIsNull(status) || !status.isValid())
        return;
    const qint32 id = currentValue(QStringLiteral("_xp_pf_id")).toInt();
    if (!status.toString().trimmed().isEmpty()) {
        const QString name = QStringLiteral("TxpKadry2EditForm");
        if (personnelFormMissing(name))
            return;
        xp::TModuleShell *shell = xp::moduleShell();
        xp::TFormRequest request;
        request.Name = name;
        request.Owner = this;
        request.KeyValue = id;
        shell->OpenForm(request, QLatin1Char('M'));
        return;
    }
    const QVariant learner = currentValue(QStringLiteral("Статус обучающегося"));
    const QVariant category = currentValue(QStringLiteral("Категория"));
    // The question is asked only if the person has neither a learner status nor a category. A row
    // showing "Новый", for instance, stops here.
    if (!(xp::varIsNull(learner) || !learner.isValid()) || !category.toString().isEmpty())
        return;
    if (!ConfirmYesNo(QStringLiteral("Не найдены статусы работающего и обучающегося, присвоить статус работающего \"Архивная запись?\"")))
        return;
    // Both statements use the same personal file id, as arg() replaces every %1. The "not exists"
    // condition keeps a repeated run from adding a second teachers row with cid 0 for the person.
    dataModule().ExecuteSQL(QStringLiteral("insert into teachers (mid, cid) select pf.mid, 0 from xp_personal_file pf"
                                           " where pf.xp_pf_id = %1 and not exists (select 1 from teachers t"
                                           " where t.mid = pf.mid and t.cid = 0);\r\n"
                                           "update xp_personal_file set workstatus = 'Архивная запись' where xp_pf_id = %1;")
                                .arg(id));
    // Reloads the list so that the new status appears; with it filled in, the next click on that
    // person opens the card.
    Refresh();
}

void TxpAllFindForm::bOpenAsStudentClick()
{
    if (!DataSource() || !DataSource()->Loaded())
        return;
    // Null, blank and a missing row all become an empty string here, so only people with a visible
    // learner status are opened.
    if (currentValue(QStringLiteral("Статус обучающегося")).toString().trimmed().isEmpty())
        return;
    const qint32 id = currentValue(QStringLiteral("_xp_pf_id")).toInt();
    // Declared outside the block so that the form outlives the progress window, which is destroyed
    // at the closing brace, before the modal form appears.
    std::unique_ptr<TxpKadryEditForm> form;
    {
        TxpFindIndicatorForm busy(this);
        busy.SetTitle(QStringLiteral("Загрузка данных"));
        busy.SetMax(1);
        busy.show();
        form = std::make_unique<TxpKadryEditForm>(this);
        // ParamText and ID say what to load, so both are set before LoadData().
        form->ParamText = QStringLiteral("students");
        form->ID = QVariant(id);
        form->LoadData();
        busy.StepBy(1);
    }
    // The unique_ptr destroys the form once the modal call returns. This handler does not reload
    // the list afterwards.
    form->ShowModal();
}
