// The staff file's physical training tab: age, age group and service
// category, the sport fields of the file and the person's test results.
#include "xpKadry2EditFormUnit.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "Format.h"
#include "SportResultEditFormUnit.h"
#include "xpUtilUnit.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "Clock.h"

#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>

#include <memory>

namespace {

// A column the grid lacks is skipped silently; Node must not be null.
void kadrySportSet(TcxTreeList *Grid, TcxTreeListNode *Node, const char *Column, const QVariant &Value)
{
    if (TcxTreeListColumn *c = Grid->ColumnByName(QString::fromLatin1(Column)))
        Node->setValue(c->ItemIndex(), Value);
}

// A missing column gives an empty value, which the callers turn into 0 through VarToIntDef. Node
// must not be null, so they check the focused node first.
QVariant kadrySportValue(TcxTreeList *Grid, TcxTreeListNode *Node, const char *Column)
{
    TcxTreeListColumn *c = Grid->ColumnByName(QString::fromLatin1(Column));
    return c ? Node->getValue(c->ItemIndex()) : QVariant();
}

} // namespace

// Built on the first call and then shared by reference. The texts themselves go into the drop-down
// in this order, with "нет" first as the choice for no sport.
const QStringList &TxpKadry2EditForm::SportKinds()
{
    static const QStringList kinds = {
        QStringLiteral("нет"), QStringLiteral("Авиамодельный спорт"), QStringLiteral("Автомобильный спорт"),
        QStringLiteral("Айкидо"), QStringLiteral("Акробатический рок-н-ролл"), QStringLiteral("Альпинизм"),
        QStringLiteral("Американский футбол"), QStringLiteral("Армрестлинг"), QStringLiteral("Бадминтон"),
        QStringLiteral("Баскетбол"), QStringLiteral("Бейсбол"), QStringLiteral("Биатлон"),
        QStringLiteral("Бильярдный спорт"), QStringLiteral("Бобслей"), QStringLiteral("Бодибилдинг"),
        QStringLiteral("Бокс"), QStringLiteral("Борьба на поясах"), QStringLiteral("Боулинг"),
        QStringLiteral("Велосипедный спорт"), QStringLiteral("Вертолетный спорт"), QStringLiteral("Водно-моторный спорт"),
        QStringLiteral("Водное поло"), QStringLiteral("Воднолыжный спорт"), QStringLiteral("Воздухоплавательный спорт"),
        QStringLiteral("Волейбол"), QStringLiteral("Восточное боевое единоборство"), QStringLiteral("Всестилевое каратэ"),
        QStringLiteral("Гандбол"), QStringLiteral("Гиревой спорт"), QStringLiteral("Го"), QStringLiteral("Гольф"),
        QStringLiteral("Горнолыжный спорт"), QStringLiteral("Городошный спорт"),
        QStringLiteral("Гребля на байдарках и каноэ"), QStringLiteral("Гребной слалом"), QStringLiteral("Гребной спорт"),
        QStringLiteral("Дартс"), QStringLiteral("Джиу-джитсу"), QStringLiteral("Дзюдо"), QStringLiteral("Ездовой спорт"),
        QStringLiteral("Капоэйра"), QStringLiteral("Каратэ"), QStringLiteral("Кендо"), QStringLiteral("Кёрлинг"),
        QStringLiteral("Кикбоксинг"), QStringLiteral("Кинологический спорт"), QStringLiteral("Киокусинкай"),
        QStringLiteral("Компьютерный спорт"), QStringLiteral("Конный спорт"), QStringLiteral("Конькобежный спорт"),
        QStringLiteral("Корэш"), QStringLiteral("Кудо"), QStringLiteral("Лапта"), QStringLiteral("Легкая атлетика"),
        QStringLiteral("Лыжное двоеборье"), QStringLiteral("Лыжные гонки"), QStringLiteral("Морское многоборье"),
        QStringLiteral("Мотоциклетный спорт"), QStringLiteral("Настольный теннис"), QStringLiteral("Парашютный спорт"),
        QStringLiteral("Парусный спорт"), QStringLiteral("Пауэрлифтинг"), QStringLiteral("Перетягивание каната"),
        QStringLiteral("Плавание"), QStringLiteral("Планерный спорт"), QStringLiteral("Подводный спорт"),
        QStringLiteral("Полиатлон"), QStringLiteral("Практическая стрельба"), QStringLiteral("Прыжки в воду"),
        QStringLiteral("Прыжки на батуте"), QStringLiteral("Прыжки на лыжах с трамплина"), QStringLiteral("Пулевая стрельба"),
        QStringLiteral("Пэйнтбол"), QStringLiteral("Радиоспорт "), QStringLiteral("Рафтинг"), QStringLiteral("Регби"),
        QStringLiteral("Роллер спорт"), QStringLiteral("Рукопашный бой"), QStringLiteral("Рыболовный спорт"),
        QStringLiteral("Сават"), QStringLiteral("Самбо"), QStringLiteral("Самолетный спорт"), QStringLiteral("Санный спорт"),
        QStringLiteral("Северное многоборье"), QStringLiteral("Серфинг"), QStringLiteral("Синхронное плавание"),
        QStringLiteral("Скалолазание"), QStringLiteral("Сквош"), QStringLiteral("Скейтбординг"),
        QStringLiteral("Смешанное боевое единоборство (ММА)"), QStringLiteral("Сноуборд"),
        QStringLiteral("Современное пятиборье"), QStringLiteral("Софтбол"), QStringLiteral("Спорт сверхлегкой авиации"),
        QStringLiteral("Спортивная борьба"), QStringLiteral("Спортивно-прикладное собаководство"),
        QStringLiteral("Спорт глухих"), QStringLiteral("Спорт лиц с интеллектуальными нарушениями"),
        QStringLiteral("Спорт лиц с поражением ОДА"), QStringLiteral("Спорт слепых"), QStringLiteral("Спортивная акробатика"),
        QStringLiteral("Спортивная аэробика"), QStringLiteral("Спортивная гимнастика"),
        QStringLiteral("Спортивное ориентирование"), QStringLiteral("Спортивный бридж"), QStringLiteral("Спортивный туризм"),
        QStringLiteral("Стендовая стрельба"), QStringLiteral("Стрельба из арбалета"), QStringLiteral("Стрельба из лука"),
        QStringLiteral("Судомодельный спорт"), QStringLiteral("Сумо"), QStringLiteral("Тайский бокс"),
        QStringLiteral("Танцевальный спорт"), QStringLiteral("Теннис"), QStringLiteral("Триатлон"),
        QStringLiteral("Тхэквондо"), QStringLiteral("Тхэквондо ИТФ"), QStringLiteral("Тяжелая атлетика"),
        QStringLiteral("Универсальный бой"), QStringLiteral("Ушу"), QStringLiteral("Фехтование"),
        QStringLiteral("Фигурное катание на коньках "), QStringLiteral("Фитнес-аэробика"), QStringLiteral("Флорбол"),
        QStringLiteral("Фристайл"), QStringLiteral("Футбол"), QStringLiteral("Футбол лиц с заболеванием ЦП"),
        QStringLiteral("Хоккей"), QStringLiteral("Хоккей на траве"), QStringLiteral("Хоккей с мячом"),
        QStringLiteral("Художественная гимнастика"), QStringLiteral("Чир спорт"), QStringLiteral("Шахматы"),
        QStringLiteral("Шашки"), QStringLiteral("Эстетическая гимнастика ")};
    return kinds;
}

// Creates the labels and buttons this tab needs in code and connects them. It has to run before
// LoadSport, which writes to the three labels and may disable DeleteSport.
void TxpKadry2EditForm::BindSportHandlers()
{
    // Null if the page has another kind of layout. The labels are still created then, because
    // LoadSport sets their text without testing them; only the placing in rows is left out.
    auto *form = qobject_cast<QFormLayout *>(SportPage->layout());
    const auto label = [this](const char *Name) {
        auto *l = new QLabel(SportPage);
        l->setObjectName(QString::fromLatin1(Name));
        return l;
    };
    lblAge = label("lblAge");
    lblAgeCategory = label("lblAgeCategory");
    lblStudentCategory = label("lblStudentCategory");
    if (form) {
        // Fixed positions 0 to 2 put the three labels above the rows the form already has.
        form->insertRow(0, QStringLiteral("Возраст:"), lblAge);
        form->insertRow(1, QStringLiteral("Возрастная группа:"), lblAgeCategory);
        form->insertRow(2, QStringLiteral("Категория военнослужащего:"), lblStudentCategory);
    }
    // Captions are Cyrillic and need fromUtf8, while the object names are plain ASCII.
    // Auto-default is off so that Enter in a field of the dialog does not press one of these
    // buttons.
    const auto button = [this](const char *Name, const char *Caption) {
        auto *b = new TAdvGlowButton(SportPage);
        b->setObjectName(QString::fromLatin1(Name));
        b->setText(QString::fromUtf8(Caption));
        b->setAutoDefault(false);
        return b;
    };
    AddSport = button("AddSport", "Добавить");
    EditSport = button("EditSport", "Изменить");
    DeleteSport = button("DeleteSport", "Удалить");
    // Results come in through the statements.
    AddSport->setVisible(false);
    AddSport->setEnabled(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(AddSport);
    buttons->addWidget(EditSport);
    buttons->addWidget(DeleteSport);
    buttons->addStretch(1);
    if (form)
        form->addRow(buttons);
    for (const QString &kind : SportKinds())
        SportEdit->Items().Add(kind);
    // Passed without an object, so the handler has to stay a static member and cannot use the
    // form's fields.
    SportRankYearEdit->setOnKeyPress(&TxpKadry2EditForm::cxDBSpinEdit1KeyPress);
    // Button clicks run through Guard, labelled with the handler's name. The double click on the
    // grid uses the same label and handler as the edit button, so both ways of editing behave
    // alike.
    connect(EditSport, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("EditSportClick"), [this] { EditSportClick(); }); });
    connect(DeleteSport, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("DeleteSportClick"), [this] { DeleteSportClick(); }); });
    SportResultGrid->setOnDblClick(
        [this](QObject *) { Guard(QStringLiteral("EditSportClick"), [this] { EditSportClick(); }); });
}

// Lets through the digits 0 to 9, backspace and the dot. Any other key is replaced by the null
// character, which leaves nothing to type.
void TxpKadry2EditForm::cxDBSpinEdit1KeyPress(QObject *, QChar &Key)
{
    if (!(Key >= u'0' && Key <= u'9') && Key != QChar(u'\b') && Key != u'.')
        Key = QChar();
}

// Maps full years to the text of an age group. Men and women share the five-year steps from 25 on,
// but the women's list ends at 45 and the men's at 55.
QString TxpKadry2EditForm::SportAgeGroup(int Age, const QString &Sex)
{
    if (Sex == u"женский") {
        static const char *const women[] = {"1-я (женщины до 25 лет)", "2-я (женщины до 30 лет)",
                                            "3-я (женщины до 35 лет)", "4-я (женщины до 40 лет)",
                                            "5-я (женщины до 45 лет)", "6-я (женщины 45 лет и старше)"};
        // The steps start at 25: 24 gives group 0, 25 to 29 give 1 because (25 - 20) / 5 = 1, 44
        // gives 4, and from 45 on qMin holds the index at 5, the last entry. A negative age is
        // tested first and goes to the last group; otherwise it would count as under 25.
        const int group = Age < 0 ? 5 : Age < 25 ? 0 : qMin((Age - 20) / 5, 5);
        return QString::fromUtf8(women[group]);
    }
    // Used for every sex text other than exactly "женский", an empty one included.
    static const char *const men[] = {"1-я (мужчины до 25 лет)", "2-я (мужчины до 30 лет)", "3-я (мужчины до 35 лет)",
                                      "4-я (мужчины до 40 лет)", "5-я (мужчины до 45 лет)", "6-я (мужчины до 50 лет)",
                                      "7-я (мужчины до 55 лет)", "8-я (мужчины 55 лет и старше)"};
    // The same steps with two more groups: 54 gives (54 - 20) / 5 = 6, and 55 and above stay at 7.
    // If a group is added or removed, both the limit in qMin and the value for a negative age must
    // change with the array, or the index runs past its end or misses the last entry.
    const int group = Age < 0 ? 7 : Age < 25 ? 0 : qMin((Age - 20) / 5, 7);
    return QString::fromUtf8(men[group]);
}

// Turns a category code into the text shown on the tab. A code outside the table, an empty one
// included, gives "не определена".
QString TxpKadry2EditForm::ServiceCategoryOfCode(const QString &Code)
{
    // Each code stands in one group only, so the order of the groups does not affect the result.
    // The texts are UTF-8 literals and are converted when returned.
    static const QList<std::pair<QStringList, const char *>> groups{
        {{QStringLiteral("644623"), QStringLiteral("644624"), QStringLiteral("644625")}, "Офицеры постоянного состава"},
        {{QStringLiteral("644562"), QStringLiteral("644567")}, "Прапорщики (мичманы) постоянного состава"},
        {{QStringLiteral("644563"), QStringLiteral("644568"), QStringLiteral("644564")}, "Солдаты, сержанты и старшины"},
        {{QStringLiteral("644581")}, "Гражданский персонал"}};
    for (const auto &[codes, text] : groups)
        if (codes.contains(Code))
            return QString::fromUtf8(text);
    return QStringLiteral("не определена");
}

// Fills the labels and rebuilds the result grid from the database. It runs again after each
// accepted edit, so everything it sets must bear being set twice.
void TxpKadry2EditForm::LoadSport()
{
    // The file's own results only: a new file copying an earlier person has
    // none, as editing or deleting one of that person's would act on nobody.
    const qint32 person = personKey();
    const TField *born = Table->FindField(u"Birthday");
    // Without a birthday the age stays 0, which the label shows and which SportAgeGroup puts in
    // the first group.
    int age = 0;
    if (born && !born->IsNull()) {
        const QDate birthday = born->AsDateTime().date();
        const QDate today = xp::today();
        // The year difference is one too high until this year's birthday is reached. Born 15 June
        // 1990, on 14 June 2025 the difference is 35 but the age is 34, the third age group; a day
        // later it is 35 and the fourth. Someone born on 29 February turns a year older on 1 March
        // in a common year.
        age = today.year() - birthday.year();
        if (today.month() < birthday.month() || (today.month() == birthday.month() && today.day() < birthday.day()))
            --age;
    }
    lblAge->setText(QString::number(age));
    // If the table has no Sex field, the empty text selects the men's groups.
    const TField *sex = Table->FindField(u"Sex");
    lblAgeCategory->setText(SportAgeGroup(age, sex ? sex->AsString() : QString()));
    QString code;
    // The left join keeps a file that has no category, and coalesce then gives "неизвестно". That
    // matches no group in ServiceCategoryOfCode, so the label reads "не определена".
    dataModule().GetStringFromSQL(
        code, xp::format(QStringLiteral("SELECT coalesce(code,'неизвестно') FROM xp_personal_file pf  LEFT JOIN "
                                        "c_svo_category_personal cat ON cat.id=pf.svorank WHERE pf.mid = %d"),
                         {person}));
    lblStudentCategory->setText(ServiceCategoryOfCode(code));

    // Emptied first, since the loop below only adds nodes and a reload would otherwise show each
    // result twice.
    SportResultGrid->Clear();
    // The tests are inner-joined, so a result appears only if all three of its exercises are
    // found. balls_total treats a missing score as 0: 20, null and 15 give 35. NULLIF turns a sum
    // of 0 back into null, so a result without scores shows an empty cell. The newest test comes
    // first.
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT r.id, sport_group, test_date, cert_num,   t1.num as num1,t2.num as num2,t3.num as num3,   "
                       "res1, res2, res3,   ball1, ball2, ball3,   grade, qualify, theory, method, total,  "
                       "NULLIF(COALESCE(ball1,0)+COALESCE(ball2,0)+COALESCE(ball3,0),0) as balls_total,  "
                       "xp_f_get_mid_fio(r.cert_mid,1) as tester FROM sport_results r  JOIN sport_tests t1 ON "
                       "t1.id=r.ex1  JOIN sport_tests t2 ON t2.id=r.ex2  JOIN sport_tests t3 ON t3.id=r.ex3 WHERE "
                       "mid=%d ORDER BY test_date DESC"),
        {person}));
    // Holds the query by reference and reads its current row, so it is only of use inside the loop
    // below.
    const auto field = [&q](const char *Name) { return q->FieldByName(QString::fromLatin1(Name))->AsVariant(); };
    for (q->First(); !q->Eof(); q->Next()) {
        TcxTreeListNode *node = SportResultGrid->Add();
        const TField *date = q->FieldByName(u"test_date");
        kadrySportSet(SportResultGrid, node, "SportTestIDColumn", field("id"));
        kadrySportSet(SportResultGrid, node, "SportTestGroupColumn", field("sport_group"));
        // A null date stays an empty cell instead of becoming some default date, and the time of
        // day is dropped.
        kadrySportSet(SportResultGrid, node, "SportTestDateColumn",
                      date->IsNull() ? QVariant() : QVariant(date->AsDateTime().date()));
        kadrySportSet(SportResultGrid, node, "SportTestNameColumn", field("cert_num"));
        // Grid columns and query fields share the exercise number. For "2" the cells
        // SportTestEx2ResColumn, SportTestEx2BallColumn and SportTestEx2NumColumn take res2, ball2
        // and num2. Renaming a column in the grid breaks this quietly, as kadrySportSet ignores
        // names it cannot find.
        for (const char *n : {"1", "2", "3"}) {
            const QByteArray ex = QByteArray("SportTestEx") + n;
            kadrySportSet(SportResultGrid, node, (ex + "ResColumn").constData(), field((QByteArray("res") + n).constData()));
            kadrySportSet(SportResultGrid, node, (ex + "BallColumn").constData(), field((QByteArray("ball") + n).constData()));
            kadrySportSet(SportResultGrid, node, (ex + "NumColumn").constData(), field((QByteArray("num") + n).constData()));
        }
        kadrySportSet(SportResultGrid, node, "SportTestGradeColumn", field("grade"));
        kadrySportSet(SportResultGrid, node, "SportTestTheoryColumn", field("theory"));
        kadrySportSet(SportResultGrid, node, "SportTestLevelColumn", field("qualify"));
        kadrySportSet(SportResultGrid, node, "SportTestMethodColumn", field("method"));
        // Mind the names: the Total column shows balls_total, the sum worked out by the query,
        // while the stored field total goes to the Summary column below.
        kadrySportSet(SportResultGrid, node, "SportTestTotalColumn", field("balls_total"));
        kadrySportSet(SportResultGrid, node, "SportTestSummaryColumn", field("total"));
        kadrySportSet(SportResultGrid, node, "SportTestTesterColumn", field("tester"));
    }
    // Results are removed at once: not from a read-only file.
    if (Table->ReadOnly)
        DeleteSport->setEnabled(false);
}

// Serves both the edit button and the double click on the grid, and does nothing while no row is
// focused.
void TxpKadry2EditForm::EditSportClick()
{
    TcxTreeListNode *node = SportResultGrid->GetFocusedNode();
    if (!node)
        return;
    const auto form = std::make_unique<TSportResultEditForm>(this);
    // The id and the group come from the grid cells, not from a new query, so they are as fresh as
    // the last LoadSport. An unreadable cell gives 0.
    form->ID = QVariant(qint32(VarToIntDef(kadrySportValue(SportResultGrid, node, "SportTestIDColumn"), 0)));
    form->SportGroup = VarToIntDef(kadrySportValue(SportResultGrid, node, "SportTestGroupColumn"), 0);
    // The person's key and date of birth are handed over before the form opens. Without a
    // birthday, BirthDate keeps the value the form gave it.
    form->Mid = personKey();
    const TField *born = Table->FindField(u"Birthday");
    if (born && !born->IsNull())
        form->BirthDate = born->AsDateTime().date();
    form->ShowModal();
    // The grid is rebuilt only after an accepted edit, because the sum, the exercise numbers and
    // the tester's name come from the query and not from the form. A cancelled edit leaves the
    // rows and the focus as they were.
    if (form->Accepted)
        LoadSport();
}

void TxpKadry2EditForm::DeleteSportClick()
{
    // Checked here as well as through the disabled button, so the rule holds however the handler
    // is called.
    if (Table->ReadOnly)
        return;
    TcxTreeListNode *node = SportResultGrid->GetFocusedNode();
    if (!node)
        return;
    // A cell without a usable id gives 0.
    const qint32 id = VarToIntDef(kadrySportValue(SportResultGrid, node, "SportTestIDColumn"), 0);
    // The condition on mid ties the deletion to this file's person: an id that belongs to somebody
    // else removes nothing.
    dataModule().ExecuteSQL(
        xp::format(QStringLiteral("DELETE FROM sport_results WHERE id=%d AND mid=%d;"), {id, personKey()}));
    // Follows the statement, so a deletion that throws leaves the row in the grid. No reload is
    // needed, as the other rows do not depend on the removed one.
    node->Delete();
}
