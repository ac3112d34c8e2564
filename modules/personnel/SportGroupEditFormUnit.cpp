/*
 * Edits one physical training test statement and the list of its participants with their results.
 * Construction builds two tabs bound to the record, and the picker lists open once the form has a
 * connection. Loading a stored statement fills the exercise labels and the participants' grid.
 * Saving writes the statement and then copies its common values into its results. Participants are
 * added, edited and deleted straight in the result table, outside the form's own save, so these
 * actions need the key of a stored statement.
 */
#include "SportGroupEditFormUnit.h"

#include "AdvGlowButton.h"
#include "DataSource.h"
#include "Field.h"
#include "Format.h"
#include "RecordSaveRollback.h"
#include "SportResultEditFormUnit.h"
#include "VarUtils.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpEventGuard.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>

// The base is constructed with TDeferredCreate and FinishCreate comes last, so the controls and
// queries from buildUi exist before creation is completed.
TSportGroupEditForm::TSportGroupEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TSportGroupEditForm::~TSportGroupEditForm() = default;

void TSportGroupEditForm::buildUi()
{
    setObjectName(QStringLiteral("SportGroupEditForm"));
    resize(640, 480);
    Table->SetTableName(QStringLiteral("sport_groups"));
    Table->KeyField = QStringLiteral("id");
    // The two list queries get only their text and data source here. They have no connection yet
    // and are opened in FormCreate.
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
    column->setContentsMargins(0, 0, 0, 0);
    PageControl = new QTabWidget(ClientPanel);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    column->addWidget(PageControl);
    MainPage = new QWidget(PageControl);
    MainPage->setObjectName(QStringLiteral("MainPage"));
    PageControl->addTab(MainPage, QStringLiteral("Главная"));
    PeoplePage = new QWidget(PageControl);
    PeoplePage->setObjectName(QStringLiteral("PeoplePage"));
    PageControl->addTab(PeoplePage, QStringLiteral("Состав"));

    auto *form = new QFormLayout(MainPage);
    // Field is the column of the statement that the combo edits, Key the list column whose value
    // is stored there, and Shown the list column or columns the user sees.
    const auto lookup = [this](const char *Name, const char *Field, TDataSource *List, const char *Key,
                               const char *Shown) {
        auto *l = new TcxDBLookupComboBox(MainPage);
        l->setObjectName(QString::fromLatin1(Name));
        l->SetDataSource(DataSource);
        l->SetDataField(QString::fromLatin1(Field));
        l->SetLookupSource(List);
        l->setKeyField(QString::fromLatin1(Key));
        l->setListField(QString::fromLatin1(Shown));
        return l;
    };
    edtCert = new TcxDBTextEdit(MainPage);
    edtCert->setObjectName(QStringLiteral("edtCert"));
    edtCert->SetDataSource(DataSource);
    edtCert->SetDataField(QStringLiteral("name"));
    // The limit of 16 characters is set on the control and on its properties alike; keep the two
    // equal.
    edtCert->SetMaxLength(16);
    edtCert->Properties()->setMaxLength(16);
    form->addRow(QStringLiteral("Ведомость"), edtCert);
    cxDBLookupComboBox1 = lookup("cxDBLookupComboBox1", "cert_mid", m_teachersSource, "mid", "fio");
    form->addRow(QStringLiteral("Проверяющий"), cxDBLookupComboBox1);
    edtDate = new TcxRxDBDateEdit(MainPage);
    edtDate->setObjectName(QStringLiteral("edtDate"));
    edtDate->SetDataSource(DataSource);
    edtDate->SetDataField(QStringLiteral("test_date"));
    // The date stays bound and visible but cannot be typed here. AddSportClick and SaveData still
    // read it from the record.
    edtDate->setEnabled(false);
    form->addRow(QStringLiteral("Дата проведения"), edtDate);
    // Puts a combo and a stretching label on one row and returns both, so that std::tie can store
    // them in the members. The combo lists number and name, and the label shows the name of the
    // chosen exercise.
    const auto exercise = [&](const char *Name, const char *Field, const char *Label, const char *Caption) {
        TcxDBLookupComboBox *combo = lookup(Name, Field, m_testsSource, "id", "num;name");
        auto *label = new QLabel(MainPage);
        label->setObjectName(QString::fromLatin1(Label));
        auto *line = new QHBoxLayout;
        line->addWidget(combo);
        line->addWidget(label, 1);
        form->addRow(QString::fromUtf8(Caption), line);
        return std::make_pair(combo, label);
    };
    std::tie(cxDBLookupComboBox2, lblEx1) = exercise("cxDBLookupComboBox2", "ex1", "lblEx1", "Упражнение 1:");
    std::tie(cxDBLookupComboBox3, lblEx2) = exercise("cxDBLookupComboBox3", "ex2", "lblEx2", "Упражнение 2:");
    std::tie(cxDBLookupComboBox4, lblEx3) = exercise("cxDBLookupComboBox4", "ex3", "lblEx3", "Упражнение 3:");
    // Runs each handler inside runGuarded under its own label. Label and Handler are captured by
    // value because the callback outlives buildUi.
    const auto onChange = [this](TcxDBLookupComboBox *Combo, const QString &Label, std::function<void()> Handler) {
        Combo->setOnChange([this, Label, Handler](QObject *) {
            xp::runGuarded(this, Label, QStringLiteral("forms"), Handler);
        });
    };
    onChange(cxDBLookupComboBox2, QStringLiteral("cxDBLookupComboBox2cxLookupComboBoxPropertiesEditValueChanged"),
             [this] { cxDBLookupComboBox2cxLookupComboBoxPropertiesEditValueChanged(); });
    onChange(cxDBLookupComboBox3, QStringLiteral("cxDBLookupComboBox3cxLookupComboBoxPropertiesEditValueChanged"),
             [this] { cxDBLookupComboBox3cxLookupComboBoxPropertiesEditValueChanged(); });
    onChange(cxDBLookupComboBox4, QStringLiteral("cxDBLookupComboBox4cxLookupComboBoxPropertiesEditValueChanged"),
             [this] { cxDBLookupComboBox4cxLookupComboBoxPropertiesEditValueChanged(); });
    cxDBMemo1 = new TcxDBMemo(MainPage);
    cxDBMemo1->setObjectName(QStringLiteral("cxDBMemo1"));
    cxDBMemo1->SetDataSource(DataSource);
    cxDBMemo1->SetDataField(QStringLiteral("description"));
    cxDBMemo1->Properties()->setMaxLength(200);
    form->addRow(QStringLiteral("Описание"), cxDBMemo1);

    auto *people = new QVBoxLayout(PeoplePage);
    PeopleGrid = new TcxTreeList(PeoplePage);
    PeopleGrid->setObjectName(QStringLiteral("PeopleGrid"));
    PeopleGrid->setOptionsData(TcxTreeDataOptions{});
    // The name given here is the key by which PeopleGridLoaded finds the column again, so both
    // places must use the same spelling.
    const auto add = [this](const char *Name, const char *Caption, const char *Type, int Width) {
        TcxTreeListColumn *c = PeopleGrid->CreateColumn();
        c->setName(QString::fromLatin1(Name));
        c->Caption()->setText(QString::fromUtf8(Caption));
        c->DataBinding()->setValueType(QString::fromLatin1(Type));
        c->setWidth(Width);
        return c;
    };
    // The hidden id and mid columns carry the keys of the result and of the person; editing reads
    // both and deletion reads the id.
    add("PeopleGridIDcolumn", "", "Integer", 40)->setVisible(false);
    add("PeopleGridMidColumn", "", "Integer", 40)->setVisible(false);
    add("PeopleGridFIOColumn", "ФИО", "String", 220);
    add("PeopleGridBall1Column", "Упр. 1", "Integer", 60);
    add("PeopleGridBall2Column", "Упр. 2", "Integer", 60);
    add("PeopleGridBall3Column", "Упр. 3", "Integer", 60);
    add("PeopleGridGradeColumn", "Оценка физ. под.", "Integer", 80)->setVisible(false);
    add("PeopleGridTotalColumn", "Общая оценка", "Integer", 80);
    // The columns are created and named, and this handler is set, before loaded() is called,
    // because the handler looks the columns up by name.
    PeopleGrid->setOnLoaded([this](QObject *) {
        xp::runGuarded(this, QStringLiteral("PeopleGridLoaded"), QStringLiteral("forms"), [this] { PeopleGridLoaded(); });
    });
    PeopleGrid->loaded();
    people->addWidget(PeopleGrid, 1);
    auto *buttons = new QHBoxLayout;
    people->addLayout(buttons);
    const auto button = [&](const char *Name, const char *Caption, std::function<void()> Handler) {
        auto *b = new TAdvGlowButton(PeoplePage);
        b->setObjectName(QString::fromLatin1(Name));
        b->setText(QString::fromUtf8(Caption));
        // In a dialog, an auto-default push button can be pressed by Enter; turning this off keeps
        // Enter in an input field from adding or deleting a participant.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        // The button's name gives the label of the guarded call: "AddSport" becomes
        // "AddSportClick".
        const QString label = QString::fromLatin1(Name) + QStringLiteral("Click");
        connect(b, &QPushButton::clicked, this,
                [this, label, Handler] { xp::runGuarded(this, label, QStringLiteral("forms"), Handler); });
        return b;
    };
    AddSport = button("AddSport", "Добавить", [this] { AddSportClick(); });
    EditSport = button("EditSport", "Изменить", [this] { EditSportClick(); });
    DeleteSport = button("DeleteSport", "Удалить", [this] { DeleteSportClick(); });
    buttons->addStretch(1);
}

// Fills the column members that LoadPeople and the edit and delete actions use through
// ItemIndex(). It has to run before any of them.
void TSportGroupEditForm::PeopleGridLoaded()
{
    const auto find = [this](const char *Name) { return PeopleGrid->ColumnByName(QString::fromLatin1(Name)); };
    PeopleGridIDcolumn = find("PeopleGridIDcolumn");
    PeopleGridMidColumn = find("PeopleGridMidColumn");
    PeopleGridFIOColumn = find("PeopleGridFIOColumn");
    PeopleGridBall1Column = find("PeopleGridBall1Column");
    PeopleGridBall2Column = find("PeopleGridBall2Column");
    PeopleGridBall3Column = find("PeopleGridBall3Column");
    PeopleGridGradeColumn = find("PeopleGridGradeColumn");
    PeopleGridTotalColumn = find("PeopleGridTotalColumn");
}

void TSportGroupEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    // Without a data module the form is still created, but both lists stay closed and the combos
    // have nothing to offer.
    if (!xpDataModule())
        return;
    qryTeachers->SetConnection(xpDataModule()->qdmConnection());
    qryTeachers->Open();
    qryTests->SetConnection(xpDataModule()->qdmConnection());
    qryTests->Open();
}

// The key used in the SQL of this form. An ID that is empty or null gives 0.
qint32 TSportGroupEditForm::statementKey() const
{
    return xp::varIsEmptyOrNull(ID) ? 0 : qint32(xp::varToInt64(ID));
}

// Gives 0 for a closed table, an absent field and a null value alike, so callers can treat 0 as
// "nothing chosen".
qint32 TSportGroupEditForm::fieldInt(const char *Name) const
{
    TField *f = Table->Active() ? Table->FindField(QString::fromLatin1(Name)) : nullptr;
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

QString TSportGroupEditForm::ExerciseName(qint32 Key)
{
    // An exercise that is not set needs no query. Any other key costs one: key 7 runs "SELECT name
    // FROM sport_tests WHERE id=7".
    if (Key == 0)
        return QString();
    QString name;
    xpDataModule()->GetStringFromSQL(name, xp::format(QStringLiteral("SELECT name FROM sport_tests WHERE id=%d"), {Key}));
    return name;
}

void TSportGroupEditForm::NewData()
{
    TxpEditForm::NewData();
    // The labels are plain widgets without a data binding, so names left from an earlier record
    // have to be cleared by hand.
    for (QLabel *l : {lblEx1, lblEx2, lblEx3})
        l->clear();
    // Participants can be added to a stored statement only.
    PageControl->setTabVisible(PageControl->indexOf(PeoplePage), false);
}

void TSportGroupEditForm::LoadData()
{
    // The base load comes first because fieldInt reads the record's fields from the table. The tab
    // is shown again in case NewData hid it before.
    TxpEditForm::LoadData();
    lblEx1->setText(ExerciseName(fieldInt("ex1")));
    lblEx2->setText(ExerciseName(fieldInt("ex2")));
    lblEx3->setText(ExerciseName(fieldInt("ex3")));
    PageControl->setTabVisible(PageControl->indexOf(PeoplePage), true);
    LoadPeople();
}

// The field of the record decides whether a name is shown at all, and the key of the combo decides
// which name is fetched.
void TSportGroupEditForm::showExercise(QLabel *Label, const char *Field, TcxDBLookupComboBox *Combo)
{
    if (fieldInt(Field) != 0)
        Label->setText(ExerciseName(Combo->KeyValue().toInt()));
    else
        Label->clear();
}

void TSportGroupEditForm::cxDBLookupComboBox2cxLookupComboBoxPropertiesEditValueChanged()
{
    showExercise(lblEx1, "ex1", cxDBLookupComboBox2);
}

void TSportGroupEditForm::cxDBLookupComboBox3cxLookupComboBoxPropertiesEditValueChanged()
{
    showExercise(lblEx2, "ex2", cxDBLookupComboBox3);
}

void TSportGroupEditForm::cxDBLookupComboBox4cxLookupComboBoxPropertiesEditValueChanged()
{
    showExercise(lblEx3, "ex3", cxDBLookupComboBox4);
}

bool TSportGroupEditForm::ValidateData()
{
    // The base checks run first and end the validation when they fail. The statement number is
    // required here; it is also what SaveData copies into cert_num of the results.
    if (!TxpEditForm::ValidateData())
        return false;
    if (edtCert->text().isEmpty()) {
        ShowWarning(QStringLiteral("Задайте № ведомости"));
        edtCert->setFocus();
        return false;
    }
    return true;
}

void TSportGroupEditForm::SaveData()
{
    Accepted = true;
    // The statement and its results' copies of it: all or nothing.
    xp::record_form::SaveInOneTransaction(*this, [this] {
        // The UPDATE takes its values from the stored sport_groups row, so the record must be
        // written first; in the opposite order the results would receive the previous values. The
        // key is likewise read only after the base save. For statement 12, each result with
        // sport_group = 12 is updated, and with no results the UPDATE changes nothing.
        TxpEditForm::SaveData();
        // Every result of the statement takes its date, exercises, tester and number.
        xpDataModule()->ExecuteSQL(xp::format(
            QStringLiteral("UPDATE sport_results SET  ex1=g.ex1,  ex2=g.ex2,  ex3=g.ex3,  cert_mid=g.cert_mid,  "
                           "cert_num=g.name,  test_date=g.test_date FROM sport_groups g  WHERE g.id=sport_group  AND "
                           "g.id=%d"),
            {statementKey()}));
    });
}

void TSportGroupEditForm::LoadPeople()
{
    // Clearing first lets the method be called again after every change without doubling the rows.
    // A statement without results leaves the grid empty.
    PeopleGrid->Clear();
    const std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT id,ball1,ball2,ball3,mid,xp_f_get_mid_fio(mid,1) as fio, grade, total FROM "
                                  "sport_results WHERE sport_group=%d"),
                   {statementKey()}));
    for (q->First(); !q->Eof(); q->Next()) {
        TcxTreeListNode *node = PeopleGrid->Add();
        // Values go in by ItemIndex(), so the cells follow the column objects and not the order of
        // the fields in the query.
        node->setValue(PeopleGridIDcolumn->ItemIndex(), q->FieldByName(u"id")->AsVariant());
        node->setValue(PeopleGridMidColumn->ItemIndex(), q->FieldByName(u"mid")->AsVariant());
        node->setValue(PeopleGridFIOColumn->ItemIndex(), q->FieldByName(u"fio")->AsVariant());
        node->setValue(PeopleGridBall1Column->ItemIndex(), q->FieldByName(u"ball1")->AsVariant());
        node->setValue(PeopleGridBall2Column->ItemIndex(), q->FieldByName(u"ball2")->AsVariant());
        node->setValue(PeopleGridBall3Column->ItemIndex(), q->FieldByName(u"ball3")->AsVariant());
        node->setValue(PeopleGridGradeColumn->ItemIndex(), q->FieldByName(u"grade")->AsVariant());
        node->setValue(PeopleGridTotalColumn->ItemIndex(), q->FieldByName(u"total")->AsVariant());
    }
    PeopleGrid->UpdateView();
}

void TSportGroupEditForm::AddSportClick()
{
    // The key serves twice: the picker leaves out people who already have a result in this
    // statement, and the new rows are linked to it. The age is whole years from days, so 7305 days
    // / 365.25 gives 20 and 7304 days still gives 19. "ORDER BY 3,2" counts the selected columns,
    // which sorts by age and then by sex.
    const qint32 key = statementKey();
    QString chosen;
    if (!SelectValues(
            xp::format(
                QStringLiteral(
                    "SELECT  p.mid, pf.sex as \"Пол\", floor((NOW()::date-pf.birthday::date)/365.25) as \"Возраст\",  "
                    "xp_format_fio(p.lastname,p.firstname,p.patronymic,0) as \"ФИО\",  coalesce(concat('Группа: "
                    "',g.name),concat('Должность: ', pos.name)) as \"Группа/Должность\"  FROM people p   JOIN "
                    "xp_personal_file pf ON pf.mid=p.mid   LEFT JOIN groupuser gu ON gu.mid=p.mid AND gu.cid=-1    "
                    "LEFT JOIN groupname g ON g.gid=gu.gid AND xp_is_main_group(g.owner_gid) AND g.cid=-1   LEFT JOIN positions pos ON "
                    "pos.pid=pf.\"Position\"  WHERE (g.gid IS NOT NULL OR pf.workstatus='Работает')  AND NOT EXISTS "
                    "(SELECT 1 FROM sport_results r WHERE r.mid=p.mid AND r.sport_group=%d)  ORDER BY 3,2"),
                {key}),
            QStringLiteral("people"), QStringLiteral("mid"), this, QVariant(), chosen, QString(), QString(), false,
            true, 0, QString(), QString(), QString(), false, false))
        return;
    // The picker's comma text goes into the statement as whole numbers only.
    QStringList keys;
    // Each part is converted to a number and written back as one, so text that does not convert is
    // dropped: "12, x,15" yields 12 and 15.
    for (const QString &part : chosen.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint32 mid = part.trimmed().toInt(&ok);
        if (ok)
            keys << QString::number(mid);
    }
    // With no usable key there is nothing to insert, and "IN ()" would not be valid SQL.
    if (keys.isEmpty())
        return;
    // A statement without a date gives its results none, not an invented one.
    TField *date = Table->FindField(QStringLiteral("test_date"));
    const QString dateSql =
        date && !date->IsNull() ? SqlDateLiteral(date->AsDateTime().date()) : QStringLiteral("NULL");
    TField *name = Table->FindField(QStringLiteral("name"));
    // One INSERT ... SELECT makes one result for each chosen person found in people, and a key
    // repeated in the list still gives one row. Exercises, tester, date and number are copied from
    // the statement as the form's table holds them now; an unset exercise or tester goes in as 0
    // through fieldInt.
    xpDataModule()->ExecuteSQL(xp::format(
        QStringLiteral("INSERT INTO sport_results(mid,ex1,ex2,ex3,test_date,cert_num,cert_mid,sport_group) SELECT  "
                       "p.mid,  %d as ex1,%d as ex2,%d as ex3,  %s as test_date, %s as cert_num,  %d as "
                       "cert_mid,%d as sport_group FROM people p WHERE p.mid IN  (%s);"),
        {fieldInt("ex1"), fieldInt("ex2"), fieldInt("ex3"), dateSql, SqlStringLiteral(name ? name->AsString() : QString()),
         fieldInt("cert_mid"), key, keys.join(u',')}));
    // Reads the list back from the database, since the ids of the new rows, which editing and
    // deletion need, are not known here.
    LoadPeople();
}

void TSportGroupEditForm::EditSportClick()
{
    // Without a focused row there is nothing to edit, as in a statement that has no participants
    // yet.
    TcxTreeListNode *node = PeopleGrid->GetFocusedNode();
    if (!node)
        return;
    const std::unique_ptr<TSportResultEditForm> result = std::make_unique<TSportResultEditForm>(this);
    // Person, result key and statement key are handed over before ShowModal, so the dialog has
    // them when it opens.
    result->Mid = qint32(xp::varToInt64(node->getValue(PeopleGridMidColumn->ItemIndex())));
    result->ID = QVariant(qint32(xp::varToInt64(node->getValue(PeopleGridIDcolumn->ItemIndex()))));
    result->SportGroup = statementKey();
    result->ShowModal();
    // The grid is read again only after an accepted edit; a cancelled one keeps the rows and the
    // focus as they were.
    if (result->Accepted)
        LoadPeople();
}

void TSportGroupEditForm::DeleteSportClick()
{
    TcxTreeListNode *node = PeopleGrid->GetFocusedNode();
    if (!node)
        return;
    // The result is removed from the database at once, without waiting for the form to be saved.
    // The condition on sport_group limits the deletion to results of this statement.
    xpDataModule()->ExecuteSQL(xp::format(QStringLiteral("DELETE FROM sport_results WHERE id=%d AND sport_group=%d;"),
                                          {qint32(xp::varToInt64(node->getValue(PeopleGridIDcolumn->ItemIndex()))),
                                           statementKey()}));
    // The node goes only after the statement has run. If that raises an exception, the row stays
    // in the grid and the guarded click handler deals with the error.
    node->Delete();
    PeopleGrid->UpdateView();
}
