/*
 * Collects the number, slot and teachers of a new sheet and hands them to the opener in public
 * fields, writing nothing to the database itself. The opener fills the ids and titles before the
 * show; FormShow then loads the free slots and the teachers. FDates runs parallel to the rows of
 * cxDates and owns its entries, so the two are filled and emptied together. SaveButtonClick
 * validates and copies the results out before the dialog closes, because done() frees those
 * entries.
 */
#include "xpCertCreateFormUnit.h"

#include "ModuleSql.h"
#include "cxCheckComboBox.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpRecordFormControls.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

TxpCertCreateForm::TxpCertCreateForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TxpCertCreateForm::~TxpCertCreateForm()
{
    // Covers a form destroyed without passing through done(); after a normal close there is
    // nothing left to free.
    FormClose();
}

void TxpCertCreateForm::buildUi()
{
    setObjectName(QStringLiteral("xpCertCreateForm"));
    UnitName = QStringLiteral("xpCertCreateFormUnit");
    setWindowTitle(QStringLiteral("Создание ведомости"));
    auto *root = new QVBoxLayout(ClientArea());
    auto *form = new QFormLayout;
    auto label = [this](const char *Name) {
        auto *l = new QLabel(ClientArea());
        l->setObjectName(QString::fromLatin1(Name));
        return l;
    };
    lGroup1 = label("lGroup1");
    lCourse1 = label("lCourse1");
    lType1 = label("lType1");
    lDate1 = label("lDate1");
    lCourse1->setWordWrap(true);
    form->addRow(QStringLiteral("Группа"), lGroup1);
    form->addRow(QStringLiteral("Дисциплина"), lCourse1);
    form->addRow(QStringLiteral("Вид аттестации"), lType1);
    cxJNumber = new QLineEdit(ClientArea());
    cxJNumber->setObjectName(QStringLiteral("cxJNumber"));
    cxJNumber->setMaximumWidth(160);
    form->addRow(QStringLiteral("Номер"), cxJNumber);
    form->addRow(QStringLiteral("Дата"), lDate1);
    cxDates = new QListWidget(ClientArea());
    cxDates->setObjectName(QStringLiteral("cxDates"));
    cxDates->setMinimumHeight(160);
    form->addRow(QString(), cxDates);
    auto *teacherRow = new QHBoxLayout;
    cxTeachers = new TcxCheckComboBox(ClientArea());
    cxTeachers->setObjectName(QStringLiteral("cxTeachers"));
    cxTeacherByCourse = new QCheckBox(QStringLiteral("По дисциплине"), ClientArea());
    cxTeacherByCourse->setObjectName(QStringLiteral("cxTeacherByCourse"));
    cxTeacherByCourse->setChecked(false);
    teacherRow->addWidget(cxTeachers, 1);
    teacherRow->addWidget(cxTeacherByCourse);
    form->addRow(QStringLiteral("Преподаватели"), teacherRow);
    root->addLayout(form, 1);

    root->addLayout(xp::record_form::SaveCancelRow(ClientArea(), SaveButton, CancelButton));

    connect(SaveButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("SaveButtonClick"), [this] { SaveButtonClick(); }); });
    connect(CancelButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("CancelButtonClick"), [this] { CancelButtonClick(); }); });
    // This signal also comes when code moves the current row, as LoadDates does, and not just on a
    // click.
    connect(cxDates, &QListWidget::currentRowChanged, this,
            [this] { Guard(QStringLiteral("cxDatesClick"), [this] { cxDatesClick(); }); });
    // Connected after the initial setChecked, so building the form sends no query.
    connect(cxTeacherByCourse, &QCheckBox::toggled, this,
            [this] { Guard(QStringLiteral("cxTeacherByCourseChange"), [this] { cxTeacherByCourseChange(); }); });
    resize(520, 460);
}

void TxpCertCreateForm::FormShow()
{
    TxpForm::FormShow();
    lGroup1->setText(GroupName);
    lCourse1->setText(CourseTitle);
    lType1->setText(TypeName);
    LoadDates();
    LoadTeachers();
}

TDatePeriod *TxpCertCreateForm::DateEntry(int Row) const
{
    // A list without a current row reports -1, which gives nullptr here instead of a bad index.
    return Row >= 0 && Row < FDates.size() ? FDates.at(Row) : nullptr;
}

// Each day of the term is paired with each period of its school year, then joined to the lessons;
// rows where the join found a lesson are dropped. A Monday with 6 periods, 2 of them taken by
// whatever group, gives 4 rows. Sunday is ISO day 7 and falls out by the < 7 test.
QString TxpCertCreateForm::DatesSql() const
{
    // Monday to Saturday slots of the term that no lesson of any group holds.
    return xp::format(
        QStringLiteral(
            "SELECT to_char(d.day, 'dd.mm.yyyy') || '  ' || p.name AS title, d.day::date AS date, p.lid, v.sheid \r\n"
            "FROM terms t \r\nJOIN school_year y ON y.xp_key = t.\"year\" \r\nJOIN periods p ON p.s_year_id = y.xp_key \r\n"
            "CROSS JOIN LATERAL generate_series(to_date(t.term_begin, 'dd.mm.yyyy'), to_date(t.term_end, 'dd.mm.yyyy'), "
            "interval '1 day') d(day) \r\n"
            "LEFT JOIN vw_schedule v ON v.lesson_date = d.day::date AND v.\"period\" = p.lid \r\n"
            "WHERE t.trmid = %0:d AND extract(isodow FROM d.day) < 7 AND v.sheid IS NULL \r\n"
            "ORDER BY d.day, p.status DESC, p.starttime"),
        {Trmid});
}

void TxpCertCreateForm::LoadDates()
{
    // Empties list and entries together, so that row i of cxDates again matches FDates[i] after a
    // reload.
    FormClose();
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(DatesSql());
    for (; q && !q->Eof(); q->Next()) {
        FDates.append(new TDatePeriod(xp::fieldDate(*q, "date"), xp::fieldInt(*q, "lid")));
        cxDates->addItem(xp::fieldText(*q, "title"));
    }
    if (cxDates->count() > 0)
        cxDates->setCurrentRow(0);
    // With no free slot the current row does not change and no signal comes, so this call is what
    // blanks the date label.
    cxDatesClick();
}

void TxpCertCreateForm::cxDatesClick()
{
    QListWidgetItem *item = cxDates->currentItem();
    // An item can be current without being selected, for instance after a Ctrl+click; it then
    // counts as no choice, as in ValidateInput.
    lDate1->setText(item && item->isSelected() ? item->text() : QString());
}

QString TxpCertCreateForm::TeachersSql() const
{
    // Without the filter its line becomes an SQL comment. The line break after it is essential:
    // otherwise ORDER BY would be commented out too. With the box checked and Cid 7 the line reads
    // WHERE cid = 7.
    return QStringLiteral("SELECT DISTINCT mid, xp_f_get_mid_fio(mid, 1) FROM teachers ") + QStringLiteral("\r\n")
         + (cxTeacherByCourse->isChecked() ? xp::format(QStringLiteral("WHERE cid = %0:d"), {Cid}) : QStringLiteral("-- "))
         + QStringLiteral("\r\n") + QStringLiteral("ORDER BY 2; ");
}

void TxpCertCreateForm::LoadTeachers()
{
    dataModule().SetCheckComboItemsFromSQL(static_cast<QComboBox *>(cxTeachers), TeachersSql(), false, false);
    // An empty list just informs; OK is then refused by ValidateInput, as no teacher can be
    // checked.
    if (cxTeachers->Count() == 0)
        ShowInformation(QStringLiteral("Не найдены преподаватели, связанные с этой дисциплиной"));
}

void TxpCertCreateForm::cxTeacherByCourseChange()
{
    LoadTeachers();
}

// Stops at the first missing input, in the order number, date, teachers, and puts the focus on it,
// so one message appears per attempt.
bool TxpCertCreateForm::ValidateInput()
{
    // Trimming serves this test alone: "  " is refused, while " 12 " passes and is kept with its
    // blanks.
    if (cxJNumber->text().trimmed().isEmpty()) {
        cxJNumber->setFocus();
        ShowInformation(QStringLiteral("Укажите номер ведомости"));
        return false;
    }
    // DateEntry is tested first: a non-null entry means there is a current row, so currentItem()
    // can be dereferenced.
    if (!DateEntry(cxDates->currentRow()) || !cxDates->currentItem()->isSelected()) {
        cxDates->setFocus();
        ShowInformation(QStringLiteral("Укажите дату"));
        return false;
    }
    if (CheckComboCheckedKeysText(cxTeachers).isEmpty()) {
        cxTeachers->setFocus();
        ShowInformation(QStringLiteral("Укажите преподавателей"));
        return false;
    }
    return true;
}

void TxpCertCreateForm::SaveButtonClick()
{
    if (!ValidateInput())
        return;
    TeacherKeys = CheckComboCheckedKeysText(cxTeachers);
    // Not null here, since ValidateInput has just checked the same row.
    const TDatePeriod *entry = DateEntry(cxDates->currentRow());
    Date = entry->date;
    Lid = entry->lid;
    JNumber = cxJNumber->text();
    SetModalResult(mrOk);
}

void TxpCertCreateForm::CancelButtonClick()
{
    SetModalResult(mrCancel);
}

// Runs before each load, on closing and on destruction; repeated calls are harmless, as each
// pointer leaves FDates before it is deleted.
void TxpCertCreateForm::FormClose()
{
    // The list's entries go last first; the list itself goes with them.
    while (!FDates.isEmpty())
        delete FDates.takeLast();
    if (cxDates)
        cxDates->clear();
}

void TxpCertCreateForm::done(int r)
{
    // From here on DateEntry returns nullptr for any row, so the opener must read Date and Lid,
    // not the list.
    FormClose();
    TxpForm::done(r);
}
