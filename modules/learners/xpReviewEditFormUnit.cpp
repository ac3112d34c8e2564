#include "xpReviewEditFormUnit.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "DataSource.h"
#include "Field.h"
#include "Format.h"
#include "ModuleContract.h"
#include "ModuleSql.h"
#include "VarUtils.h"
#include "cxDBControls.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpMessageUnit.h"
#include "xpRecordFormControls.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTabWidget>

namespace {

const QStringList &rvwList(char Kind)
{
    static const QStringList a{QStringLiteral("неудовлетворительная"), QStringLiteral("удовлетворительная"),
                               QStringLiteral("достаточная"), QStringLiteral("высокая")};
    static const QStringList b{QStringLiteral("низкие"), QStringLiteral("средние"), QStringLiteral("развитые"),
                               QStringLiteral("высокие")};
    static const QStringList c{QStringLiteral("неудовлетворительное"), QStringLiteral("удовлетворительное"),
                               QStringLiteral("достаточное"), QStringLiteral("высокое")};
    static const QStringList g{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")};
    static const QStringList y{QStringLiteral("да"), QStringLiteral("нет")};
    static const QStringList t{QStringLiteral("более года"), QStringLiteral("12 месяцев"), QStringLiteral("9 месяцев"),
                               QStringLiteral("6 месяцев")};
    static const QStringList p{QStringLiteral("не соответствует занимаемой должности"),
                               QStringLiteral("занимаемой должности соответствует не в полной мере"),
                               QStringLiteral("занимаемой должности соответствует"),
                               QStringLiteral("достоин выдвижения на вышестоящую должность")};
    static const QStringList grades{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                                    QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")};
    switch (Kind) {
    case 'A': return a;
    case 'B': return b;
    case 'C': return c;
    case 'G': return g;
    case 'Y': return y;
    case 'T': return t;
    case 'P': return p;
    default: return grades;
    }
}

// One line of a qualities page: a heading (no field) or a quality with its
// caption lines and value list.
struct RvwLine
{
    const char *field;
    const char *caption;
    char list;
};

const RvwLine RvwPage1[] = {
    {nullptr, "I. Социально-психологические качества", 0},
    {"ch1", "1. Мотивация, интерес к службе и получению\nвоенной специальности", 'A'},
    {"ch2", "2. Нравственные качества (умение подчинять\nличные интересы служебным, честность,\nдобросовестность, принципиальность и др.)", 'B'},
    {"ch3", "3. Организаторские качества (ответственность,\nспособность самостоятельно принимать решения)", 'B'},
    {"ch4", "4. Лидерские качества", 'B'},
    {"ch5", "5. Нервно-психическая устойчивость,\nсамообладание и выдержка", 'A'},
    {"ch6", "6. Стремление к профессиональному\nсамосовершенствованию", 'C'},
    {nullptr, "II. Показатели военно-профессиональной подготовленности", 0},
    {"ch7", "7. Знание и применение основ общей тактики", 'G'},
    {"ch8", "8. Знание и боевое применение тактики подразделений\nвойск", 'G'},
    {"ch9", "9. Знание мобилизационной работы", 'G'},
    {"ch10", "10. Умение организовать и вести работу и боевые действия\nподразделений, а также управлять ими в различных видах\nбоя (на боевом дежурстве)", 'G'},
    {"ch11", "11. Умение управлять подразделением в мирное время\n(организовывать боевую подготовку, службу войск и т.д.)", 'G'},
    {"ch12", "12. Знание психологии и педагогики", 'G'},
    {"ch13", "13. Знание и умение осуществлять мероприятия по\nбезопасности жизнедеятельности и медицинскому\nобеспечению", 'G'},
    {"ch14", "14. Знание и применение основ правоведения", 'G'},
    {"ch15", "15. Знание основ построения вооружения и военной\nтехники", 'G'},
    {"ch16", "16. Знание устройства и эксплуатации вооружения и\nвоенной техники", 'G'},
    {"ch17", "17. Умение организовывать и проводить техническое\nобслуживание вооружения и военной техники", 'G'},
    {"ch18", "18. Знание устройства, правил эксплуатации и\nвождения автомобильной техники и базовых машин", 'G'},
    {"ch19", "19. Умение вести войсковое хозяйство, знание\nорганизации учета, хранения и истребования\nматериальных средств", 'G'},
    {"ch20", "20. Знания и умения осуществлять в боевой обстановке\nмероприятия по разведке противника, РХБЗ, РЭБ и т.д.", 'G'},
    {nullptr, "III. Показатели общевоенной подготовки", 0},
    {"ch21", "21. Огневая подготовка", 'G'},
    {"ch22", "22. Строевая подготовка", 'G'},
    {"ch23", "23. Знание и практическое выполнение общевоинских\nуставов", 'G'},
    {"ch24", "24. Физическая подготовка", 'G'},
    {"ch25", "25. Методическая подготовка (скрыт) (нумерация сдвинута)", 'G'},
};

const RvwLine RvwPage2[] = {
    {nullptr, "IV. Показатели общеинженерной и общенаучной подготовленности", 0},
    {"ch26", "25. Знание физических процессов", 'G'},
    {"ch27", "26. Знание основ радиоэлектроники, метрологии и умение\nпользоваться контрольно-измерительными приборами", 'G'},
    {"ch28", "27. Знание и применение вычислительной техники", 'G'},
    {"ch29", "28. Применение основ математики и физики для решения\nнаучно-прикладных задач", 'G'},
    {"ch30", "29. Участие в научной, изобретательской и\nрационализаторской работе", 'G'},
    {nullptr, "V. Особенности поведения в коллективе", 0},
    {"ch31", "30. Авторитет среди сослуживцев, готовность к\nвзаимовыручке, отношение к критике", 'G'},
    {"ch32", "31. Недостатки в работе с подчиненными", 'Y'},
    {"ch33", "32. Конфликтность в коллективе", 'Y'},
    {"ch34", "33. Время становления в должности", 'T'},
    {"ch35", "34. Соответствие занимаемой должности", 'P'},
};

} // namespace

TxpReviewEditForm::TxpReviewEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

void TxpReviewEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpReviewEditForm"));
    setWindowTitle(QStringLiteral("Отзыв из войск"));
    Table->SetTableName(QStringLiteral("qdm_review"));
    Table->KeyField = QStringLiteral("id");

    auto *layout = new QVBoxLayout(ClientPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    PageControl = new QTabWidget(ClientPanel);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    layout->addWidget(PageControl);
    tsMain = xp::record_form::AddPage(PageControl, "tsMain", QStringLiteral(" Сводные характеристики "));
    tsQualities1 =
        xp::record_form::AddPage(PageControl, "tsQualities1", QStringLiteral(" Качественные характеристики. Разделы I, II и III "));
    tsQualities2 =
        xp::record_form::AddPage(PageControl, "tsQualities2", QStringLiteral(" Качественные характеристики. Разделы IV и V "));

    auto list = [this](QWidget *Parent, const QString &Field, const QStringList &Items) {
        auto *c = new TcxDBCombobox(Parent);
        c->setObjectName(Field + QStringLiteral("Edit"));
        c->setStyle(TComboBoxStyle::csDropDownList);
        for (const QString &item : Items)
            c->Items().Add(item);
        c->SetDataSource(DataSource);
        c->SetDataField(Field);
        Lists[Field] = c;
        return c;
    };

    // The summary page.
    auto *main = new QVBoxLayout(tsMain);
    {
        auto *grid = new QGridLayout;
        int row = 0;
        LiterEdit = xp::record_form::DBText(tsMain, DataSource, "LiterEdit", "militaryunit", 100);
        xp::record_form::AddRow(grid, row, tsMain, QStringLiteral("Воинская часть"), LiterEdit);
        ReviewDateEdit = xp::record_form::DBDate(tsMain, DataSource, "ReviewDateEdit", "reviewdate");
        xp::record_form::AddRow(grid, row, tsMain, QStringLiteral("Дата отзыва *"), ReviewDateEdit);
        edtTroopFormation = new TqdmButtonEdit(tsMain);
        edtTroopFormation->setObjectName(QStringLiteral("edtTroopFormation"));
        edtTroopFormation->setReadOnly(true);
        xp::record_form::AddRow(grid, row, tsMain, QStringLiteral("Войсковое соединение"), edtTroopFormation);
        main->addLayout(grid);
    }
    auto group = [&](const QString &Title, const std::initializer_list<std::pair<const char *, const char *>> &Rows) {
        auto *box = new QGroupBox(Title, tsMain);
        auto *grid = new QGridLayout(box);
        int row = 0;
        for (const auto &[field, caption] : Rows)
            xp::record_form::AddRow(grid, row, box, QString::fromUtf8(caption),
                                    list(box, QString::fromLatin1(field), rvwList(0)));
        main->addWidget(box);
        return box;
    };
    group(QStringLiteral("Оценка видов подготовки"), {{"taktika", "Тактико-специальная подготовка"},
                                                      {"military", "Военно-специальная подготовка"},
                                                      {"generalmilitary", "Общевоенная подготовка"},
                                                      {"drill", "Строевая подготовка"},
                                                      {"fire", "Огневая подготовка"}});
    group(QStringLiteral("Личные качества"), {{"independence", "Самостоятельность"}, {"organizational", "Орг. способоности"}});
    {
        auto *box = new QGroupBox(QStringLiteral("Другие характеристики"), tsMain);
        auto *grid = new QGridLayout(box);
        int row = 0;
        ClassEdit = list(box, QStringLiteral("class"),
                         {QStringLiteral("Имеет класс"), QStringLiteral("Не имеет класса"), QStringLiteral("Класс не предусмотрен"),
                          QStringLiteral("Данных нет ")});
        ClassEdit->setObjectName(QStringLiteral("ClassEdit"));
        xp::record_form::AddRow(grid, row, box, QStringLiteral("Классность"), ClassEdit);
        conformityEdit = list(box, QStringLiteral("conformity"), {QStringLiteral("Соответствует"), QStringLiteral("Не соответствует")});
        conformityEdit->setObjectName(QStringLiteral("conformityEdit"));
        xp::record_form::AddRow(grid, row, box, QStringLiteral("Соответсвие занимаемой должности"), conformityEdit);
        penaltyEdit = xp::record_form::DBText(box, DataSource, "penaltyEdit", "penalty", 10);
        penaltyEdit->setOnKeyPress([this](QObject *, QChar &Key) { penaltyEditKeyPress(Key); });
        xp::record_form::AddRow(grid, row, box, QStringLiteral("Количество взысканий"), penaltyEdit);
        main->addWidget(box);
    }
    auto check = [&](const char *Name, const char *Caption, const char *Field) {
        auto *b = new TcxDBCheckBox(tsMain);
        b->setObjectName(QString::fromLatin1(Name));
        b->setText(QString::fromUtf8(Caption));
        b->SetValueChecked(QStringLiteral("1"));
        b->SetValueUnchecked(QStringLiteral("0"));
        b->SetDataSource(DataSource);
        b->SetDataField(QString::fromLatin1(Field));
        main->addWidget(b);
        return b;
    };
    isFiredEdit = check("isFiredEdit", "Уволен из рядов ВС", "is_fired");
    isNotDistributedEdit = check("isNotDistributedEdit", "Распределен не по специальности", "is_not_distributed_by_spec");
    isProcessedEdit = check("isProcessedEdit", "Отзыв обработан", "is_processed");
    main->addStretch(1);

    // The qualities pages.
    auto qualities = [&](QWidget *Page, const auto &Lines) {
        auto *scroll = new QScrollArea(Page);
        scroll->setWidgetResizable(true);
        auto *body = new QWidget(scroll);
        auto *grid = new QGridLayout(body);
        int row = 0;
        for (const RvwLine &l : Lines) {
            auto *label = new QLabel(QString::fromUtf8(l.caption), body);
            if (!l.field) {
                QFont bold = label->font();
                bold.setBold(true);
                label->setFont(bold);
                grid->addWidget(label, row++, 0, 1, 2);
                continue;
            }
            const QString field = QString::fromLatin1(l.field);
            label->setObjectName(QStringLiteral("lbl") + field);
            Labels[field] = label;
            grid->addWidget(label, row, 0);
            grid->addWidget(list(body, field, rvwList(l.list)), row++, 1);
        }
        scroll->setWidget(body);
        (new QVBoxLayout(Page))->addWidget(scroll);
        return grid;
    };
    qualities(tsQualities1, RvwPage1);
    QGridLayout *last = qualities(tsQualities2, RvwPage2);
    Lists[QStringLiteral("ch25")]->hide();
    Labels[QStringLiteral("ch25")]->hide();
    {
        QWidget *body = last->parentWidget();
        int row = last->rowCount();
        resumeEdit = xp::record_form::DBText(body, DataSource, "resumeEdit", "resume", 300);
        xp::record_form::AddRow(last, row, body, QStringLiteral("Общий вывод, предложения и рекомендации"), resumeEdit);
        commentEdit = xp::record_form::DBText(body, DataSource, "commentEdit", "comment", 300);
        xp::record_form::AddRow(last, row, body, QStringLiteral("Пожелания и предложения выпускника\nкомандованию ВУЗа"),
                                commentEdit);
    }

    auto button = [this](TAdvGlowButton *&B, const char *Name, const QString &Caption) {
        B = new TAdvGlowButton(BottomPanel);
        B->setObjectName(QString::fromLatin1(Name));
        B->setCaption(Caption);
        B->setAutoDefault(false);
        if (auto *buttons = qobject_cast<QBoxLayout *>(BottomPanel->layout()))
            buttons->insertWidget(0, B);
    };
    button(btnPrintReview1, "btnPrintReview1", QStringLiteral("Бланк отзыва 2"));
    button(btnPrintReview, "btnPrintReview", QStringLiteral("Бланк отзыва"));
    button(btnDeleteReview, "btnDeleteReview", QStringLiteral("Очистить характеристики"));
    connect(btnDeleteReview, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("btnDeleteReviewClick"), [this] { btnDeleteReviewClick(); }); });
    connect(btnPrintReview, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("btnPrintReviewClick"), [this] { btnPrintReviewClick(); }); });
    connect(btnPrintReview1, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("btnPrintReview1Click"), [this] { btnPrintReview1Click(); }); });
    edtTroopFormation->setOnButtonClick(
        [this](QObject *) { Guard(QStringLiteral("edtTroopFormationButtonClick"), [this] { edtTroopFormationButtonClick(); }); });
}

void TxpReviewEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    PageControl->setCurrentIndex(0);
}

void TxpReviewEditForm::FormShow()
{
    TxpEditForm::FormShow();
}

qint32 TxpReviewEditForm::Learner() const
{
    return Table->Active() ? VarToIntDef(Table->FieldByName(QStringLiteral("mid"))->AsVariant(), 0) : 0;
}

void TxpReviewEditForm::NewData()
{
    TxpEditForm::NewData();
    if (!Table->ReadOnly)
        Table->FieldByName(QStringLiteral("reviewdate"))->SetAsDateTime(xp::today().startOfDay());
}

void TxpReviewEditForm::LoadData()
{
    TxpEditForm::LoadData();
    ShowTroopFormation();
}

void TxpReviewEditForm::SetReadOnly()
{
    TxpEditForm::SetReadOnly();
    // Clearing deletes the row: not for a reader.
    btnDeleteReview->setEnabled(!ReadOnly);
}

void TxpReviewEditForm::ShowTroopFormation()
{
    edtTroopFormation->setText(QString());
    const QString key = xp::fieldText(*Table, "troop_formation_id");
    if (!key.isEmpty())
        edtTroopFormation->setText(
            xp::sqlText(QStringLiteral("SELECT name FROM xp_troop_formation WHERE id = ") + QString::number(key.toInt())));
}

void TxpReviewEditForm::penaltyEditKeyPress(QChar &Key)
{
    if (!(Key >= u'0' && Key <= u'9') && Key != QChar(u'\b'))
        Key = QChar();
}

void TxpReviewEditForm::edtTroopFormationButtonClick()
{
    const qint32 key = SelectFromTable(QStringLiteral("xp_troop_formation"), QStringLiteral("id"),
                                       QStringLiteral("name as \"Войсковое соединение\" "), QString(), QString(), true,
                                       QVariant(), QString(), QStringLiteral("Войсковое соединение"));
    if (Table->State() == dsBrowse)
        Table->Edit();
    Table->FieldByName(QStringLiteral("troop_formation_id"))->SetAsInteger(key);
    ShowTroopFormation();
}

bool TxpReviewEditForm::ValidateData()
{
    const qint32 mid = Learner();
    if (xp::sqlInt(xp::format(QStringLiteral("SELECT count(*) FROM groupuser_transfer gut JOIN xp_status s ON s.xp_key = "
                                             "gut.xp_status AND s.\"Type\" = 'Выпуск' where mid = %0:d;"),
                              {mid}))
        == 0) {
        ShowWarning(QStringLiteral("Отзыв из войск возможен только для выпускников."));
        return false;
    }
    auto refuse = [this](const QString &Text) {
        ShowWarning(Text);
        PageControl->setCurrentWidget(tsMain);
        if (ReviewDateEdit->isEnabled())
            ReviewDateEdit->setFocus();
        return false;
    };
    const QDate date = xp::fieldDate(*Table, "reviewdate");
    if (!date.isValid())
        return refuse(QStringLiteral("Заполните обязательное поле «Дата отзыва»."));
    const QString graduated = xp::sqlText(
        xp::format(QStringLiteral("SELECT to_char(max(gut.xp_date), 'dd.mm.yyyy') FROM groupuser_transfer gut JOIN xp_status s "
                                  "ON s.xp_key = gut.xp_status AND s.\"Type\" = 'Выпуск' WHERE gut.mid = %0:d HAVING "
                                  "max(gut.xp_date) > '%1:s'::date;"),
                   {mid, date.toString(QStringLiteral("yyyy-MM-dd"))}));
    if (!graduated.isEmpty())
        return refuse(xp::format(QStringLiteral("Дата отзыва не может быть раньше даты выпуска (%s)."), {graduated}));
    return true;
}

void TxpReviewEditForm::SaveData()
{
    Accepted = true;
    TxpEditForm::SaveData();
}

void TxpReviewEditForm::btnDeleteReviewClick()
{
    if (ReadOnly)
        return;
    if (WarningYesNoCancel(QStringLiteral("Данное действие приведёт к полной очистке данных по текущему отзыву. \r\n\r\n"
                                          "Вы действительно хотите продолжить?"))
        != mrYes)
        return;
    dataModule().ExecuteSQL(QStringLiteral("DELETE FROM qdm_review WHERE id = ") + QString::number(VarToIntDef(ID, 0)));
    Modified = false;
    CancelEdit();
}

QString TxpReviewEditForm::BlankSQL(bool Second) const
{
    QStringList columns{QStringLiteral("mr.title AS \"MilRank\""), QStringLiteral("xp_f_get_mid_fio(pf.mid,0) AS \"FIO\""),
                        QStringLiteral("pf.\"Assignment\" AS \"Assignment\"")};
    QString joins;
    if (Second) {
        columns << QStringLiteral("rev.militaryunit AS \"MilRegion\"");
    } else {
        columns << QStringLiteral("CONCAT(dmb.name || ', ', dmr.name) AS \"MilRegion\"");
        joins = QStringLiteral(" LEFT JOIN cmilitarybranches dmb ON dmb.cmilitarybranches = pf.dist_militarybranch "
                               " LEFT JOIN cmilitaryregion dmr ON dmr.cmilitaryregion = pf.dist_militaryregion ");
    }
    columns << QStringLiteral("CONCAT_WS(' ', mp.code, mp.ShortName, mp.name)::VARCHAR(250) AS \"MilProf\"");
    if (Second) {
        for (int i = 1; i <= 24; ++i)
            columns << QStringLiteral("rev.ch%1 AS p_%1").arg(i);
        for (int i = 25; i <= 34; ++i)
            columns << QStringLiteral("rev.ch%1 AS p_%2").arg(i + 1).arg(i);
        columns << QStringLiteral("rev.penalty AS p_35");
    } else {
        const std::pair<int, const char *> map[] = {
            {1, "ch1"},   {2, "ch2"},   {3, "ch3"},   {5, "ch5"},   {6, "ch6"},   {7, "ch7"},   {8, "ch9"},
            {9, "ch11"},  {10, "ch16"}, {11, "ch17"}, {12, "ch19"}, {13, "ch21"}, {14, "ch22"}, {15, "ch23"},
            {16, "ch24"}, {17, "ch31"}, {18, "ch33"}, {19, "ch34"}, {21, "penalty"}, {22, "ch35"}};
        for (const auto &[p, column] : map)
            columns << QStringLiteral("rev.%1 AS p_%2").arg(QString::fromLatin1(column)).arg(p);
    }
    columns << QStringLiteral("pf.familystatus AS familystatus") << QStringLiteral("rev.resume AS resume")
            << QStringLiteral("rev.comment AS comment");
    return QStringLiteral(" DROP TABLE IF EXISTS tmp_blank;  CREATE TEMPORARY TABLE tmp_blank AS  SELECT ") + columns.join(QStringLiteral(", "))
           + QStringLiteral(" FROM xp_Personal_File pf  LEFT JOIN military_rank mr ON mr.id_mil_rank = pf.\"MilitaryRank\" "
                            " JOIN qdm_review rev ON rev.mid = pf.mid ")
           + joins
           + QStringLiteral(" LEFT JOIN groupuser gu ON gu.mid = pf.mid  LEFT JOIN groupname g ON g.gid = gu.gid "
                            " LEFT JOIN militaryprofession mp ON mp.mpid = g.f_militaryprofession ")
           + QStringLiteral("WHERE pf.mid = ") + QString::number(Learner()) + QStringLiteral(";");
}

void TxpReviewEditForm::PrintBlank(bool Second)
{
    if (GetAccess(QStringLiteral("Отчётность"), QStringLiteral("Бланк отзыва из войск")) == QStringLiteral("Нет")) {
        ShowWarning(QStringLiteral("Вы не имеете права составлять данный отчёт."));
        return;
    }
    TxpMemParamManager params;
    params.SetParam(QStringLiteral("Year"), GraduationYear);
    params.SetParam(QStringLiteral("Adress"),
                    xp::sqlText(QStringLiteral("select convert_from(value, 'UTF8') as value from options o where name = 'address'")));
    params.SetParam(QStringLiteral("GOU_Name_R"),
                    xp::sqlText(QStringLiteral("select convert_from(value, 'UTF8') as value from options o where name = 'GOU_Name1'")));
    TxpMemParamManager textParams;
    dataModule().ExecuteSQL(BlankSQL(Second));
    xp::ShowReportWithParam(Second ? QStringLiteral("Бланк отзыва из войск 2") : QStringLiteral("Бланк отзыва из войск"), params,
                            &textParams);
}

void TxpReviewEditForm::btnPrintReviewClick()
{
    PrintBlank(false);
}

void TxpReviewEditForm::btnPrintReview1Click()
{
    PrintBlank(true);
}
