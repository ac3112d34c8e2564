/*
 * Builds and runs the form for one row of sport_results. The constructor creates the lookup
 * queries and the editors bound to the row; FormCreate then connects and opens the queries, and
 * FormShow looks up the person's name. LoadData decides which editors are enabled and adds up the
 * scores, ValidateData checks the number and the date, and SaveData writes the two keys that no
 * editor holds. These steps read Mid and SportGroup, so the caller has to set both before the form
 * is shown, loaded or saved.
 */
#include "SportResultEditFormUnit.h"

#include "DataSource.h"
#include "Field.h"
#include "Format.h"
#include "PersonnelDBSpinEdit.h"
#include "cxDBControls.h"
#include "cxeditors.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

// The exercise lookups store id and show num and name, so all three columns have to stay in the
// select list.
QString sportTestsListSql()
{
    return QStringLiteral("SELECT\n id,num,name FROM sport_tests\nORDER BY num");
}

// Lists people who are in teachers and also have a personal file marked as working, so a tester
// who has since left has no entry here. ORDER BY 2 sorts by the second column, the formatted name;
// adding a column before it would change the order.
QString sportTeachersListSql()
{
    return QStringLiteral("SELECT p.mid,xp_format_fio(p.lastname,p.firstname,p.patronymic,1)::varchar(254) as fio\n"
                          "FROM people p\n"
                          " JOIN xp_personal_file pf ON pf.mid=p.mid and pf.workstatus='Работает'\n"
                          "WHERE \n"
                          "  p.mid IN (SELECT mid FROM teachers)\n"
                          "ORDER BY 2");
}

TSportResultEditForm::TSportResultEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    // Comes last because FormCreate uses the queries that buildUi makes. A virtual call made
    // inside the base constructor could not reach this class's overrides at all.
    FinishCreate();
}

// Defaulted here, where TqdmQuery is a complete type, as unique_ptr requires for deleting the
// queries.
TSportResultEditForm::~TSportResultEditForm() = default;

void TSportResultEditForm::buildUi()
{
    setObjectName(QStringLiteral("SportResultEditForm"));
    Table->SetTableName(QStringLiteral("sport_results"));
    Table->KeyField = QStringLiteral("id");
    // The queries receive their SQL and data sources here but stay closed until FormCreate gives
    // them a connection.
    qryTests = std::make_unique<TqdmQuery>();
    qryTests->SetSQL(sportTestsListSql());
    qryTests->ReadOnly = true;
    m_testsSource = new TDataSource(this);
    m_testsSource->SetDataSet(qryTests.get());
    qryTeachers = std::make_unique<TqdmQuery>();
    qryTeachers->SetSQL(sportTeachersListSql());
    qryTeachers->ReadOnly = true;
    m_teachersSource = new TDataSource(this);
    m_teachersSource->SetDataSet(qryTeachers.get());

    auto *column = new QVBoxLayout(ClientPanel);
    lblFIO = new QLabel(ClientPanel);
    lblFIO->setObjectName(QStringLiteral("lblFIO"));
    column->addWidget(lblFIO);
    auto *head = new QFormLayout;
    column->addLayout(head);
    const auto text = [this](const char *Name, const char *Field, int MaxLength) {
        auto *e = new TcxDBTextEdit(ClientPanel);
        e->setObjectName(QString::fromLatin1(Name));
        e->SetDataSource(DataSource);
        e->SetDataField(QString::fromLatin1(Field));
        e->SetMaxLength(MaxLength);
        e->Properties()->setMaxLength(MaxLength);
        return e;
    };
    const auto lookup = [this](const char *Name, const char *Field, TDataSource *List, const char *Key,
                               const char *Shown) {
        auto *l = new TcxDBLookupComboBox(ClientPanel);
        l->setObjectName(QString::fromLatin1(Name));
        l->SetDataSource(DataSource);
        l->SetDataField(QString::fromLatin1(Field));
        l->SetLookupSource(List);
        l->setKeyField(QString::fromLatin1(Key));
        l->setListField(QString::fromLatin1(Shown));
        return l;
    };
    const auto spin = [this](const char *Name, const char *Field, int Minimum, int Maximum) {
        auto *s = new TPersonnelDBSpinEdit(ClientPanel, DataSource, QString::fromLatin1(Field), Minimum, Maximum);
        s->setObjectName(QString::fromLatin1(Name));
        return s;
    };
    edtCert = text("edtCert", "cert_num", 16);
    head->addRow(QStringLiteral("Ведомость"), edtCert);
    edtDate = new TcxRxDBDateEdit(ClientPanel);
    edtDate->setObjectName(QStringLiteral("edtDate"));
    edtDate->SetDataSource(DataSource);
    edtDate->SetDataField(QStringLiteral("test_date"));
    // Enabled by loading an individual result only.
    edtDate->setEnabled(false);
    head->addRow(QStringLiteral("Дата проведения"), edtDate);
    edtTeacher = lookup("edtTeacher", "cert_mid", m_teachersSource, "mid", "fio");
    head->addRow(QStringLiteral("Проверяющий"), edtTeacher);

    auto *exercises = new QGridLayout;
    column->addLayout(exercises);
    exercises->addWidget(new QLabel(QStringLiteral("№ упр."), ClientPanel), 0, 0);
    exercises->addWidget(new QLabel(QStringLiteral("Результат"), ClientPanel), 0, 1);
    exercises->addWidget(new QLabel(QStringLiteral("Балл"), ClientPanel), 0, 2);
    // All three lookups share one data source, so a single open query serves them. The row stores
    // the id, while the list shows the number and the name.
    cbEx1 = lookup("cbEx1", "ex1", m_testsSource, "id", "num;name");
    cbEx2 = lookup("cbEx2", "ex2", m_testsSource, "id", "num;name");
    cbEx3 = lookup("cbEx3", "ex3", m_testsSource, "id", "num;name");
    edtRes1 = text("edtRes1", "res1", 50);
    edtRes2 = text("edtRes2", "res2", 50);
    edtRes3 = text("edtRes3", "res3", 50);
    // Scores start at 1, while the grades further down start at 0. An exercise without a score is
    // null rather than 0, and LoadData leaves it out of the sum.
    edtBall1 = spin("edtBall1", "ball1", 1, 1000);
    edtBall2 = spin("edtBall2", "ball2", 1, 1000);
    edtBall3 = spin("edtBall3", "ball3", 1, 1000);
    const QList<QWidget *> row1{cbEx1, edtRes1, edtBall1}, row2{cbEx2, edtRes2, edtBall2}, row3{cbEx3, edtRes3, edtBall3};
    // Row 0 holds the captions, so the exercises take rows 1 to 3. The loop leaves r at 4, which
    // is where the sum of scores goes.
    int r = 1;
    for (const QList<QWidget *> &row : {row1, row2, row3}) {
        for (int c = 0; c < row.size(); ++c)
            exercises->addWidget(row[c], r, c);
        ++r;
    }
    edtSum = new TcxTextEdit(ClientPanel);
    edtSum->setObjectName(QStringLiteral("edtSum"));
    edtSum->setReadOnly(true);
    exercises->addWidget(new QLabel(QStringLiteral("Сумма баллов"), ClientPanel), r, 1);
    exercises->addWidget(edtSum, r, 2);

    auto *grades = new QFormLayout;
    column->addLayout(grades);
    edtGrade = spin("edtGrade", "grade", 0, 2000);
    grades->addRow(QStringLiteral("Оценка физической подготовленности"), edtGrade);
    edtTheory = spin("edtTheory", "theory", 0, 2000);
    grades->addRow(QStringLiteral("Оценка теоретической подготовленности"), edtTheory);
    edtMethod = spin("edtMethod", "method", 0, 2000);
    grades->addRow(QStringLiteral("Оценка методической подготовленности"), edtMethod);
    edtQualify = text("edtQualify", "qualify", 20);
    grades->addRow(QStringLiteral("Квалификационный уровень физической подготовленности"), edtQualify);
    edtTotal = spin("edtTotal", "total", 0, 2000);
    grades->addRow(QStringLiteral("Общая оценка по физической подготовке"), edtTotal);
}

void TSportResultEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    // Without a data module there is no connection to open the queries on, so the form is created
    // with its lookups closed.
    if (!xpDataModule())
        return;
    qryTests->SetConnection(xpDataModule()->qdmConnection());
    qryTests->Open();
    qryTeachers->SetConnection(xpDataModule()->qdmConnection());
    qryTeachers->Open();
}

void TSportResultEditForm::FormShow()
{
    TxpEditForm::FormShow();
    QString fio;
    // The name is read again at each showing from the current Mid, so a form reused for another
    // person shows the right one as long as Mid is set first.
    xpDataModule()->GetStringFromSQL(fio, xp::format(QStringLiteral("SELECT xp_f_get_mid_fio(%d,0)"), {Mid}));
    lblFIO->setText(fio);
}

void TSportResultEditForm::LoadData()
{
    TxpEditForm::LoadData();
    // A statement's result takes these from the statement.
    const bool individual = SportGroup == 0;
    // Only these six follow the statement. The results, scores and grades are left alone, so they
    // can be filled in for a statement's result too.
    for (QWidget *w : std::initializer_list<QWidget *>{edtCert, edtTeacher, edtDate, cbEx1, cbEx2, cbEx3})
        w->setEnabled(individual);
    // Scores of 20, null and 35 give 55. When no score is set the sum stays 0 and the box is left
    // empty instead of showing a zero.
    int sum = 0;
    for (TPersonnelDBSpinEdit *ball : {edtBall1, edtBall2, edtBall3}) {
        const QVariant v = ball->FieldValue();
        if (!v.isNull())
            sum += int(std::lround(v.toDouble()));
    }
    edtSum->setText(sum >= 1 ? QString::number(sum) : QString());
}

bool TSportResultEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    if (edtCert->text().isEmpty()) {
        ShowWarning(QStringLiteral("Задайте № ведомости"));
        edtCert->setFocus();
        return false;
    }
    // No date counts as the earliest one: refused only when a birth date is known.
    TField *date = Table->FindField(QStringLiteral("test_date"));
    // A test on the day of birth passes and one a day earlier is refused. With an invalid
    // BirthDate the whole check is skipped, so a row without a date gets through.
    if (BirthDate.isValid() && (!date || date->IsNull() || date->AsDateTime().date() < BirthDate)) {
        ShowWarning(QStringLiteral("Дата должна быть не ранее даты рождения"));
        edtDate->setFocus();
        return false;
    }
    return true;
}

void TSportResultEditForm::SaveData()
{
    // Fields can be assigned only in edit or insert state. A row that is merely being browsed is
    // switched to edit, and a new row stays in insert so that it is not disturbed.
    if (Table->Active() && !Table->ReadOnly) {
        if (Table->State() != dsEdit && Table->State() != dsInsert)
            Table->Edit();
        // No editor is bound to these two fields, so they must be written before the base class
        // saves the row. An individual result stores 0 as its statement, not null, which matches
        // the test in LoadData.
        Table->FieldByName(u"mid")->SetAsInteger(Mid);
        Table->FieldByName(u"sport_group")->SetAsInteger(SportGroup);
    }
    Accepted = true;
    TxpEditForm::SaveData();
}
