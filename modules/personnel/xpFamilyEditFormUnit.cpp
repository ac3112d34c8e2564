/*
 * Builds and runs the edit form for one family member's record in xp_personal_file_family. The
 * constructor creates the widgets and two lookup queries, and the queries are opened later:
 * nationality in FormCreate, marital status in FormShow, which also refills the district and
 * region lists. Two change handlers then keep the form consistent: the relationship text picks the
 * gendered nationality wording, and the two death flags swap the health editor for the burial
 * place. NewData fills in the defaults of a new record and ValidateData demands a last and a first
 * name. The queries must exist before the lookups are built and must lose their links to the
 * editors before they are destroyed.
 */
#include "xpFamilyEditFormUnit.h"

#include "DataSource.h"
#include "Field.h"
#include "ModuleSql.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// The neutral wording, used when the relationship text is not in the list. Like its gendered
// variants it must return columns called idokin and name, because the nationality lookup is bound
// to those two names.
const char *const NationPlainSQL = "SELECT idokin,name FROM okin WHERE idrazdel=3 ORDER BY name";

} // namespace

TxpFamilyEditForm::TxpFamilyEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    // Must run before FormCreate, which dereferences qryNation, and that query is created in here.
    buildUi();
    FinishCreate();
}

TxpFamilyEditForm::~TxpFamilyEditForm()
{
    // The editors go after the queries: their change events must not reach them.
    if (RelationshipEdit)
        RelationshipEdit->Properties()->setOnEditValueChanged({});
    // These handlers capture this and reach the labels and editors through its members, so they
    // are detached while the members are still valid. The null tests let the destructor run with
    // an editor that was never created.
    for (TcxDBCheckBox *c : {cbDead, cbPerish})
        if (c)
            c->Properties()->setOnChange({});
    // The lookup sources are children of the form and hold plain pointers to the queries. Dropping
    // the link here keeps a combo from reading a query that has already gone.
    for (TcxDBLookupComboBox *c : {cxDBLookupComboBox1, MarriageEdit})
        if (c)
            c->SetLookupSource(nullptr);
}

const QStringList &TxpFamilyEditForm::RelationshipItems()
{
    // Positions matter here: RelationshipIsMasculine reads its table by the same index, so an
    // entry inserted, moved or removed needs the same change there. The last text ends in a space,
    // and the lookup by text is exact, so that space is part of the match.
    static const QStringList items = {
        QStringLiteral("Отец"),         QStringLiteral("Мать"),          QStringLiteral("Брат"),
        QStringLiteral("Сестра"),       QStringLiteral("Муж"),           QStringLiteral("Жена"),
        QStringLiteral("Бабушка"),      QStringLiteral("Дедушка"),       QStringLiteral("Отчим"),
        QStringLiteral("Мачеха"),       QStringLiteral("Сын"),           QStringLiteral("Дочь"),
        QStringLiteral("Внук"),         QStringLiteral("Внучка"),        QStringLiteral("Приёмный сын"),
        QStringLiteral("Приёмная дочь"), QStringLiteral("Другая степень родства, свойства ")};
    return items;
}

bool TxpFamilyEditForm::RelationshipIsMasculine(int Index)
{
    // Отец, Брат, Муж, Дедушка, Отчим, Сын, Внук, Приёмный сын, the other kin.
    static const bool masculine[] = {true,  false, true,  false, true,  false, false, true, true,
                                     false, true,  false, true,  false, true,  false, true};
    // Out-of-range indexes give false, including the -1 of a text not found. Index 7 (Дедушка)
    // gives true, index 6 (Бабушка) gives false. The table has 17 entries, one per relationship.
    return Index >= 0 && Index < int(std::size(masculine)) && masculine[Index];
}

const QStringList &TxpFamilyEditForm::BranchItems()
{
    // The blank first entry lets the user pick "no branch". Nothing here uses the positions, so
    // entries may be reordered for display, unlike those of RelationshipItems.
    static const QStringList items = {QString(),
                                      QStringLiteral("СУХОПУТНЫЕ ВОЙСКА"),
                                      QStringLiteral("СВ. Мотострелковые войска"),
                                      QStringLiteral("СВ. Танковые войска"),
                                      QStringLiteral("СВ. Ракетные войска и артиллерия"),
                                      QStringLiteral("СВ. Войска противовоздушной обороны"),
                                      QStringLiteral("СВ. Разведывательные соединения и воинские части"),
                                      QStringLiteral("СВ. Инженерные войска"),
                                      QStringLiteral("СВ. Войска радиационной, химической и биологической защиты"),
                                      QStringLiteral("СВ. Войска связи"),
                                      QStringLiteral("ВОЗДУШНО-КОСМИЧЕСКИЕ СИЛЫ"),
                                      QStringLiteral("ВКС. Военно-воздушные силы"),
                                      QStringLiteral("ВКС. Космические войска"),
                                      QStringLiteral("ВКС. Войска ПВО-ПРО"),
                                      QStringLiteral("ВОЕННО-МОРСКОЙ ФЛОТ"),
                                      QStringLiteral("ВМФ. Надводные силы"),
                                      QStringLiteral("ВМФ. Подводные силы"),
                                      QStringLiteral("ВМФ. Морская авиация"),
                                      QStringLiteral("ВМФ. Береговые ракетно-артиллерийские войска"),
                                      QStringLiteral("ВМФ. Морская пехота"),
                                      QStringLiteral("РАКЕТНЫЕ ВОЙСКА СТРАТЕГИЧЕСКОГО НАЗНАЧЕНИЯ"),
                                      QStringLiteral("ВОЗДУШНО-ДЕСАНТНЫЕ ВОЙСКА"),
                                      QStringLiteral("НАЦИОНАЛЬНАЯ ГВАРДИЯ")};
    return items;
}

const QStringList &TxpFamilyEditForm::RankItems()
{
    // Blank first for the same reason as in BranchItems. Army and naval ranks share one list,
    // roughly from lowest to highest, so it is not alphabetical.
    static const QStringList items = {
        QString(),
        QStringLiteral("Рядовой"),           QStringLiteral("Ефрейтор"),
        QStringLiteral("Матрос"),            QStringLiteral("Старший матрос"),
        QStringLiteral("Младший сержант"),   QStringLiteral("Сержант"),
        QStringLiteral("Старший сержант"),   QStringLiteral("Старшина"),
        QStringLiteral("Старшина 2 статьи"), QStringLiteral("Старшина 1 статьи"),
        QStringLiteral("Главный старшина"),  QStringLiteral("Главный корабельный старшина"),
        QStringLiteral("Прапорщик"),         QStringLiteral("Старший прапорщик"),
        QStringLiteral("Мичман"),            QStringLiteral("Младший лейтенант"),
        QStringLiteral("Лейтенант"),         QStringLiteral("Старший лейтенант"),
        QStringLiteral("Капитан"),           QStringLiteral("Капитан-лейтенант"),
        QStringLiteral("Майор"),             QStringLiteral("Подполковник"),
        QStringLiteral("Полковник"),         QStringLiteral("Капитан 3 ранга"),
        QStringLiteral("Капитан 2 ранга"),   QStringLiteral("Капитан 1 ранга"),
        QStringLiteral("Генерал-майор"),     QStringLiteral("Генерал-лейтенант"),
        QStringLiteral("Генерал-полковник"), QStringLiteral("Генерал армии"),
        QStringLiteral("Контр-адмирал"),     QStringLiteral("Вице-адмирал"),
        QStringLiteral("Адмирал"),           QStringLiteral("Адмирал флота")};
    return items;
}

QString TxpFamilyEditForm::DistrictSQL()
{
    // A district with code A1 is listed as "name [A1]". An empty code becomes null through NULLIF,
    // the || chain then yields null, and COALESCE turns that into an empty suffix. The sort column
    // puts districts first, fleets second, flotillas third and the rest last. The word for
    // flotilla contains the word for fleet, so the fleet branch has to exclude it explicitly.
    // Archived rows are left out, while a null archive flag counts as not archived.
    return QStringLiteral(
        // CONCAT skips a null, so it would put " []" after every district
        // without a code; the || form leaves those names bare.
        "SELECT \r\n  mdid, \r\n  CONCAT(name, COALESCE(' [' || NULLIF(SVOCode, '') || ']', '')::varchar(254)) AS name, \r\n"
        "  CASE \r\n    WHEN POSITION('округ' IN \"name\") > 0 THEN 0 \r\n"
        "    WHEN POSITION('флот' IN \"name\") > 0 AND POSITION('флотилия' IN \"name\") = 0 THEN 1 \r\n"
        "    WHEN POSITION('флотилия' IN \"name\") > 0 THEN 2 \r\n    ELSE 999 \r\n  END AS sort \r\n"
        "FROM militarydistrict \r\nWHERE archive IS NOT TRUE \r\nORDER BY sort, name; ");
}

void TxpFamilyEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpFamilyEditForm"));
    setWindowTitle(QStringLiteral("Состав семьи"));
    Table->SetTableName(QStringLiteral("xp_personal_file_family"));
    Table->KeyField = QStringLiteral("xp_fm_id");
    // Both queries are created before the editors because the lookups take their raw pointers
    // below. They get their SQL now but no connection, so nothing is read from the database while
    // the form is being built.
    qryNation = std::make_unique<TqdmQuery>();
    qryNation->ReadOnly = true;
    qryNation->SetSQL(QStringLiteral("SELECT idokin,name::varchar(254) FROM okin WHERE idrazdel=3 ORDER BY name"));
    qryMarriage = std::make_unique<TqdmQuery>();
    qryMarriage->ReadOnly = true;
    qryMarriage->SetSQL(QStringLiteral("SELECT O.idOkin, O.Name::varchar(254)\r\nFROM okin O\r\nINNER JOIN okin_razdel "
                                       "R ON R.idRazdel = O.idRazdel AND R.Code = '10'\r\nORDER BY O.Code;"));

    auto *grid = new QGridLayout(ClientPanel);
    int row = 0, col = 0;
    // Two pairs of label and editor per line.
    auto place = [&](QLabel *Label, QWidget *Editor) {
        // One call fills one half of a grid line: col 0 uses grid columns 0 and 1, col 1 uses
        // columns 2 and 3, after which row moves on. The order of the calls below is therefore the
        // layout.
        Label->setBuddy(Editor);
        grid->addWidget(Label, row, col * 2);
        grid->addWidget(Editor, row, col * 2 + 1);
        if (++col == 2) {
            col = 0;
            ++row;
        }
    };
    auto label = [&](const QString &Caption) { return new QLabel(Caption, ClientPanel); };
    auto text = [&](const char *Name, const char *Field, const QString &Caption, int Max) {
        auto *e = new TcxDBTextEdit(ClientPanel);
        e->setObjectName(QString::fromLatin1(Name));
        e->setMaxLength(Max);
        e->SetDataSource(DataSource);
        e->SetDataField(QString::fromLatin1(Field));
        place(label(Caption), e);
        return e;
    };
    // A caller that needs to keep the label, for instance to hide it later, passes its own, and
    // Caption is then ignored.
    auto combo = [&](const char *Name, const char *Field, const QString &Caption, int Max, const QStringList &Items,
                     QLabel *Label = nullptr) {
        auto *c = new TcxDBCombobox(ClientPanel);
        c->setObjectName(QString::fromLatin1(Name));
        c->setStyle(TComboBoxStyle::csDropDown);
        for (const QString &i : Items)
            c->Items().Add(i);
        // The length limit sits on the inner line edit, which a Qt combo box has only while it is
        // editable, so the style is set first.
        if (c->lineEdit())
            c->lineEdit()->setMaxLength(Max);
        c->SetDataSource(DataSource);
        c->SetDataField(QString::fromLatin1(Field));
        place(Label ? Label : label(Caption), c);
        return c;
    };
    auto lookup = [&](const char *Name, const char *Field, QLabel *Label, TqdmQuery *Query, const char *Key,
                      const char *List) {
        auto *c = new TcxDBLookupComboBox(ClientPanel);
        c->setObjectName(QString::fromLatin1(Name));
        c->SetDataSource(DataSource);
        c->SetDataField(QString::fromLatin1(Field));
        // The form owns the source, while the query stays owned by the form's member; the source
        // merely points to it.
        auto *source = new TDataSource(this);
        source->SetDataSet(Query);
        c->SetLookupSource(source);
        c->setKeyField(QString::fromLatin1(Key));
        c->setListField(QString::fromLatin1(List));
        place(Label, c);
        return c;
    };
    // Unlike the other helpers this one does not place its widget. The caption is part of the
    // check box, so the caller puts it into the grid itself.
    auto check = [&](const char *Name, const char *Field, const QString &Caption) {
        auto *c = new TcxDBCheckBox(ClientPanel);
        c->setObjectName(QString::fromLatin1(Name));
        c->setText(Caption);
        c->SetDataSource(DataSource);
        c->SetDataField(QString::fromLatin1(Field));
        return c;
    };

    LastNameEdit = text("LastNameEdit", "LastName", QStringLiteral("Фамилия"), 100);
    FirstNameEdit = text("FirstNameEdit", "FirstName", QStringLiteral("Имя"), 100);
    PatronymicEdit = text("PatronymicEdit", "Patronymic", QStringLiteral("Отчество"), 100);
    maidennameEdit = text("maidennameEdit", "maidenname", QStringLiteral("Девичья фамилия"), 100);
    BirthdayEdit = new TcxDBDateEdit(ClientPanel);
    BirthdayEdit->setObjectName(QStringLiteral("BirthdayEdit"));
    BirthdayEdit->SetDataSource(DataSource);
    BirthdayEdit->SetDataField(QStringLiteral("Birthday"));
    place(label(QStringLiteral("Дата рождения")), BirthdayEdit);
    RelationshipEdit = combo("RelationshipEdit", "Relationship", QStringLiteral("Тип родства"), 100,
                             RelationshipItems());
    cxDBLookupComboBox1 = lookup("cxDBLookupComboBox1", "nationality", label(QStringLiteral("Национальность")),
                                 qryNation.get(), "idokin", "name");
    cxLabel1 = label(QStringLiteral("Состояние в браке"));
    cxLabel1->setObjectName(QStringLiteral("cxLabel1"));
    MarriageEdit = lookup("MarriageEdit", "idMarriage", cxLabel1, qryMarriage.get(), "idokin", "name");
    WorkPlaceEdit = text("WorkPlaceEdit", "WorkPlace", QStringLiteral("Место работы"), 1000);
    EducationEdit = text("EducationEdit", "Education", QStringLiteral("Образование"), 100);
    SpecialityEdit = text("SpecialityEdit", "Speciality", QStringLiteral("Должность"), 100);
    SocialStatusFatherMother =
        text("SocialStatusFatherMother", "SocialStatus", QStringLiteral("Социальное \r\nположение"), 100);

    cbDead = check("cbDead", "IsDead", QStringLiteral("Умер"));
    cbPerish = check("cbPerish", "IsPerish", QStringLiteral("Погиб"));
    cxDBCheckBox2 = check("cxDBCheckBox2", "Uvolen", QStringLiteral("Уволен"));
    // Starts a fresh line if the last one is half full. With the 12 editors above, six full lines
    // are used, col is already 0 and the check boxes land on row 6.
    if (col != 0) {
        col = 0;
        ++row;
    }
    grid->addWidget(cbDead, row, 1);
    grid->addWidget(cbPerish, row, 2);
    grid->addWidget(cxDBCheckBox2, row, 3);
    ++row;
    burialplaceLbl = label(QStringLiteral("Место захоронения"));
    burialplaceLbl->setObjectName(QStringLiteral("burialplaceLbl"));
    burialplaceEdit = new TcxDBTextEdit(ClientPanel);
    burialplaceEdit->setObjectName(QStringLiteral("burialplaceEdit"));
    burialplaceEdit->setMaxLength(255);
    burialplaceEdit->SetDataSource(DataSource);
    burialplaceEdit->SetDataField(QStringLiteral("burialplace"));
    place(burialplaceLbl, burialplaceEdit);
    lbHealth = label(QStringLiteral("Состояние здоровья"));
    lbHealth->setObjectName(QStringLiteral("lbHealth"));
    edtHealth = combo("edtHealth", "health", QString(), 100, {QStringLiteral("здоров(а)")}, lbHealth);
    // Hidden at first to match two unchecked death flags, since the handler that switches these
    // widgets runs only on a change.
    for (QWidget *w : {static_cast<QWidget *>(burialplaceLbl), static_cast<QWidget *>(burialplaceEdit)}) {
        w->setEnabled(false);
        w->setVisible(false);
    }
    // The district lists, and the region list further down, start empty because their entries come
    // from the database; FormShow fills them.
    MilitaryDistrictEdit = combo("MilitaryDistrictEdit", "MilitaryDistrict",
                                 QStringLiteral("Воен. округ \r\nна момент пост."), 150, {});
    MilitaryDistrict2Edit =
        combo("MilitaryDistrict2Edit", "MilitaryDistrict2", QStringLiteral("Новый воен. округ"), 150, {});
    MilitaryBranchEdit = combo("MilitaryBranchEdit", "MilitaryBranch", QStringLiteral("Род войск"), 100, BranchItems());
    MilitaryUnitNumberEdit = text("MilitaryUnitNumberEdit", "MilitaryUnitNumber", QStringLiteral("Номер в/ч"), 50);
    MilitaryRankEdit = combo("MilitaryRankEdit", "MilitaryRank", QStringLiteral("Звание"), 100, RankItems());
    EnterExam1GradeEdit = text("EnterExam1GradeEdit", "Vysluga", QStringLiteral("Выслуга лет "), 100);
    SubjectRFEdit = combo("SubjectRFEdit", "SubjectFederation", QStringLiteral("Субъект РФ"), 200, {});
    CellularFatherEdit = text("CellularFatherEdit", "Cellular", QStringLiteral("Тел. моб."), 50);
    WorkFatherPhoneEdit = text("WorkFatherPhoneEdit", "WorkPhone", QStringLiteral("Тел. раб."), 50);
    HomePhoneEdit = text("HomePhoneEdit", "HomePhone", QStringLiteral("Тел. дом."), 50);
    EmailForEventsEdit = text("EmailForEventsEdit", "EmailForEvents", QStringLiteral("e-mail"), 255);
    cxDBTextEdit1 = text("cxDBTextEdit1", "Comments", QStringLiteral("Примечание"), 1000);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    resize(820, 560);

    // Attached last, so that filling lists and binding fields above cannot trigger a handler while
    // some of the widgets it uses are still null.
    RelationshipEdit->Properties()->setOnEditValueChanged([this](QObject *) {
        Guard(QStringLiteral("RelationshipEditPropertiesChange"), [this] { RelationshipEditPropertiesChange(); });
    });
    for (TcxDBCheckBox *c : {cbDead, cbPerish})
        c->Properties()->setOnChange([this](QObject *) {
            Guard(QStringLiteral("HavingManyChildrenFamilyEditPropertiesChange"),
                  [this] { HavingManyChildrenFamilyEditPropertiesChange(); });
        });
}

void TxpFamilyEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    TxpDataModule *dm = xpDataModule();
    if (!dm)
        return;
    // Without a data module the form still opens, but the nationality query stays closed. The SQL
    // run here is whatever the query holds by now.
    qryNation->SetConnection(dm->qdmConnection());
    qryNation->Open();
}

void TxpFamilyEditForm::FormShow()
{
    TxpEditForm::FormShow();
    TxpDataModule *dm = xpDataModule();
    if (!dm)
        return;
    // Closed first so that showing the form again rereads the list instead of keeping the earlier
    // rows.
    qryMarriage->Close();
    qryMarriage->SetConnection(dm->qdmConnection());
    qryMarriage->Open();
    auto fill = [dm](TcxDBCombobox *Combo, const QString &SQL, const char *Field) {
        // The texts keep what the record holds; only the list changes.
        const QString kept = Combo->currentText();
        // Clearing the list can disturb the edit text, which is why it was saved above and is put
        // back after the loop. A text that is no longer among the rows, such as an archived
        // district, thus stays visible.
        Combo->Items().Clear();
        Combo->Items().Add(QString());
        const std::unique_ptr<TqdmQuery> q = dm->CreateDataSetFromSQL(SQL);
        for (q->First(); !q->Eof(); q->Next())
            Combo->Items().Add(q->FieldByName(QString::fromLatin1(Field))->AsString());
        Combo->setEditText(kept);
    };
    fill(SubjectRFEdit, QStringLiteral("select subject from xp_subjects where Archive = 0 order by Subject"), "subject");
    fill(MilitaryDistrictEdit, DistrictSQL(), "name");
    fill(MilitaryDistrict2Edit, DistrictSQL(), "name");
}

void TxpFamilyEditForm::NewData()
{
    TxpEditForm::NewData();
    if (!Table->Active() || Table->ReadOnly)
        return;
    // Ties the new record to the person whose key the form holds in Mid. The guard above skips all
    // defaults when the table is closed or read-only, as no field could be written then.
    Table->FieldByName(QStringLiteral("mid"))->SetAsInteger(Mid);
    for (const char *flag : {"IsDead", "IsPerish", "Uvolen"})
        Table->FieldByName(QString::fromLatin1(flag))->SetAsInteger(0);
    // Takes the first entry of the health list as the default. That list has no blank first entry,
    // so a blank added in front would make the default empty.
    Table->FieldByName(QStringLiteral("Health"))->SetAsString(edtHealth->Items().Strings(0));
    cbDead->setChecked(false);
    cbPerish->setChecked(false);
}

bool TxpFamilyEditForm::ValidateData()
{
    // Looks at the table's field, not at the editor's text. A missing field counts as empty, and
    // so does a value of nothing but spaces.
    auto empty = [this](const char *Field) {
        TField *f = Table->FindField(QString::fromLatin1(Field));
        return !f || f->AsString().trimmed().isEmpty();
    };
    // Checks stop at the first failure, so the user sees one warning at a time with the focus on
    // the editor to correct. Other fields may stay blank.
    if (empty("LastName")) {
        ShowWarning(QStringLiteral("Укажите фамилию."));
        LastNameEdit->setFocus();
        return false;
    }
    if (empty("FirstName")) {
        ShowWarning(QStringLiteral("Укажите имя."));
        FirstNameEdit->setFocus();
        return false;
    }
    return true;
}

void TxpFamilyEditForm::SaveData()
{
    // Set before the base class saves, so Accepted is already true while that code runs.
    Accepted = true;
    TxpEditForm::SaveData();
}

void TxpFamilyEditForm::RelationshipEditPropertiesChange()
{
    // The match is exact, so text typed by hand that differs from the list gives -1 and the
    // neutral names. Мать has index 1 and selects the feminine column; Брат has index 2 and
    // selects the masculine one.
    const int index = RelationshipItems().indexOf(RelationshipEdit->currentText());
    // Closed before the SQL changes and reopened below. The idokin keys are the same in all three
    // variants, so the stored nationality stays valid and just its wording changes. With no data
    // module the query is left closed with the new SQL.
    qryNation->Close();
    if (index < 0)
        qryNation->SetSQL(QString::fromLatin1(NationPlainSQL));
    else if (RelationshipIsMasculine(index))
        qryNation->SetSQL(QStringLiteral("SELECT idokin,masculine as name FROM okin WHERE idrazdel=3 ORDER BY name"));
    else
        qryNation->SetSQL(QStringLiteral("SELECT idokin,feminine as name FROM okin WHERE idrazdel=3 ORDER BY name"));
    if (TxpDataModule *dm = xpDataModule()) {
        qryNation->SetConnection(dm->qdmConnection());
        qryNation->Open();
    }
}

void TxpFamilyEditForm::HavingManyChildrenFamilyEditPropertiesChange()
{
    // Either flag is enough: with cbDead clear and cbPerish set, the burial place appears and
    // health disappears. The two pairs are never shown together after this runs. Only the widgets
    // change; the values in the hidden fields are not cleared here.
    const bool gone = cbDead->isChecked() || cbPerish->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(burialplaceLbl), static_cast<QWidget *>(burialplaceEdit)}) {
        w->setEnabled(gone);
        w->setVisible(gone);
    }
    for (QWidget *w : {static_cast<QWidget *>(lbHealth), static_cast<QWidget *>(edtHealth)}) {
        w->setEnabled(!gone);
        w->setVisible(!gone);
    }
}
