// The outside system's exchange run against the demo institution: the form's
// opening state, the run with its log row and check value, the period, the
// paging with its retries, the photo expression, the web indicators from a
// local portal, and every section's definitions and object names.

#include "BufDataset.h"
#include "FakeAccess.h"
#include "IntegrationSections.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "ModuleTest.h"
#include "PortalWebApi.h"
#include "cxeditors.h"
#include "integration/xpIntegrationExchangeFormUnit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMessageUnit.h"
#include "xpRoleAccessUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QFile>
#include <QFileDialog>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// The tabled attribute names of every section, in order (captions applied).
const std::vector<std::pair<const char16_t *, std::vector<const char16_t *>>> &expectedAttributes()
{
    // The outer order is free, because the test looks each section up by its code. The inner order
    // is a contract: the name at index i must be the one exported under attribute number 60001 +
    // i, so the third name of "pod" belongs to the code ending in _60003. Names are compared
    // character for character, and adding, dropping or moving one shifts the expected codes of
    // those after it. The static local is built on the first call and lives until exit, so callers
    // may keep references into it.
    static const std::vector<std::pair<const char16_t *, std::vector<const char16_t *>>> table{
    {u"pod", {u"Идентификатор подразделения", u"Название подразделения", u"Короткое название", u"Вышестоящее подразделение", u"Статус", u"Код подразделения", u"Код вышестоящего подразделения", u"Адрес"}},
    {u"staff_positions", {u"Идентификатор должности", u"Идентификатор подразделения", u"Название должности", u"Сокращенное название должности", u"Количество ставок", u"Код из штата", u"Код ШДК", u"Код порядковый", u"Код дополнительной должности", u"ВУС", u"Воинское звание", u"Примечание", u"Код примечания", u"Признак вс/гп"}},
    {u"dol", {u"Идентификатор должности", u"Название должности", u"Код должности", u"Уровень подготовки", u"Тарифный разряд", u"Звание", u"ВУС", u"Ставка", u"Основная должность", u"Идентификатор подразделения", u"Сокращенное название", u"Дата назначения", u"Персональный идентификатор", u"Признак вс/гп"}},
    {u"student_group", {u"Идентификатор группы", u"Название группы", u"Курс", u"Наставник", u"Куратор", u"Факультет", u"Кафедра", u"Год набора", u"Тип группы", u"Иностранная группа", u"Страна", u"Военная специальность", u"Год выпуска"}},
    {u"all_people", {u"Персональный идентификатор", u"Фамилия", u"Имя", u"Отчество", u"Пол по ОКИН", u"Группа крови", u"Резус фактор", u"Личный номер", u"Дата рождения", u"Место рождения", u"Семейное положение по ОКИН", u"Фотография", u"СНИЛС", u"ИНН", u"ВИН", u"Телефон мобильный", u"Телефон рабочий", u"Адрес проживания (фактический)", u"Индекс места жительства (по паспорту)", u"Адрес по паспорту", u"Гражданство (код по ОКИН)", u"Национальность (код по ОКИН)", u"Воинское звание (код по ОКИН)", u"Воинское звание", u"Логин", u"Тип удостоверения личности", u"Серия паспорта", u"Номер паспорта", u"Наименование органа выдавшего паспорт", u"Дата выдачи паспорта", u"Код подразделения выдавшего паспорт", u"Вид контракта", u"Дата заключения контракта", u"Срок действия контракта"}},
    {u"personal", {u"Идентификатор", u"Персональный идентификатор", u"Имя в расписании", u"Личный номер", u"Статус", u"Код должности", u"Cтавка", u"Код подразделения", u"Cтавка по совмещению", u"Код подразделения совмещаемой должности", u"Код совмещаемой должности", u"Категория", u"Уровень подготовки", u"Образование", u"Форма образования", u"Военная специальность", u"Код военной специальности", u"Ученая степень (ОКИН)", u"Ученое звание (ОКИН)", u"Научная специальность", u"Отрасль науки", u"Дата регистрации", u"Общий стаж на момент поступления", u"Педагогический стаж на момент поступления", u"Научно-педагогический стаж на момент поступления", u"Пед.стаж", u"Организации Тирса", u"Уровень образования", u"Профиль образования", u"Образовательное учреждение", u"Дата окончания", u"Номер документа об образовании", u"Тип удостоверения личности", u"Серия паспорта", u"Номер паспорта", u"Наименование органа выдавшего паспорт", u"Дата выдачи паспорта", u"Код подразделения выдавшего паспорт", u"Документ воинского учета", u"Серия ДВУ", u"Номер ДВУ", u"Дата выдачи ДВУ", u"Орган выдачи ДВУ", u"Дата окончания ДВУ", u"Удостоверение военнослужащего", u"Серия УВ", u"Номер УВ", u"Дата выдачи УВ", u"Наименование органа выдавшего УВ", u"Дата окончания УВ", u"Серия загранпаспорта", u"Номер загранпаспорта", u"Срок загранпаспорта", u"Номер договора", u"Дата договора", u"Номер приказа о расторжении", u"Дата приказа о расторжении", u"Основание расторжения", u"ВУС", u"Форма образования (ОКИН)"}},
    {u"education", {u"Идентификатор", u"Персональный идентификатор", u"Образовательное учреждение Тирса", u"Код уровня образования ОКИН 30 34", u"Уровень образования ОКИН 30 34", u"Код ОКСО специальности", u"Название специальности", u"Код ОКПДР профессии", u"Название профессии", u"Дата окончания обучения", u"Наименование документа", u"Номер документа", u"Дата документа"}},
    {u"personal_courses", {u"Идентификатор", u"Персональный идентификатор", u"Индекс", u"Название", u"Дисциплина", u"Код кафедры"}},
    {u"language", {u"Персональный идентификатор", u"ИД языка", u"ИД степени владения"}},
    {u"deduction", {u"Идентификатор", u"Персональный идентификатор", u"Номер приказа", u"Дата приказа", u"Код военной специальности", u"Причина отчисления", u"Курс"}},
    {u"relation", {u"Идентификатор", u"Персональный идентификатор", u"Фамилия", u"Имя", u"Отчество", u"Дата рождения", u"Место работы", u"Должность", u"Мобильный телефон", u"Рабочий телефон", u"Домашний телефон", u"Национальность", u"Социальное положение", u"Примечание", u"Умер", u"Родство по ОКИН"}},
    {u"transfer", {u"Идентификатор", u"Персональный идентификатор", u"Номер приказа", u"Дата приказа", u"Код военной специальности"}},
    {u"restoration", {u"Идентификатор", u"Персональный идентификатор", u"Номер приказа", u"Дата приказа", u"Код военной специальности", u"Курс"}},
    {u"retraining", {u"Идентификатор", u"Идентификатор персонала", u"Тип", u"Наименование", u"Основание", u"Дата начала переподготовки", u"Дата окончания переподготовки", u"Наименование документа", u"Номер документа", u"Дата документа"}},
    {u"mendment", {u"Идентификатор", u"Персональный идентификатор", u"Идентификатор группы откуда переводится учащийся", u"Идентификатор группы куда переводится учащийся", u"Номер приказа", u"Дата приказа"}},
    {u"kval", {u"Идентификатор", u"Идентификатор персонала", u"Дата начала переподготовки", u"Дата окончания переподготовки", u"Наименование образовательного учреждения", u"Наименование документа", u"Номер документа", u"Дата документа", u"Основание", u"Тип программы"}},
    {u"nagr", {u"Идентификатор", u"Идентификатор персонала", u"Наименование документа", u"Номер документа", u"Дата документа", u"Название"}},
    {u"cert", {u"Идентификатор", u"Идентификатор персонала", u"Основание документа", u"Дата аттестации", u"Решение комиссии", u"Номер документа", u"Дата документа"}},
    {u"otpusk", {u"Идентификатор", u"Идентификатор персонала", u"Дата периода работы: начало", u"Дата периода работы: конец", u"Количество календарных дней отпуска", u"Дата начала отпуска", u"Дата окончания отпуска", u"Основание"}},
    {u"lgot", {u"Идентификатор", u"Идентификатор персонала", u"Наименование документа", u"Номер документа", u"Дата документа", u"Наименование льготы"}},
    {u"ob", {u"Идентификатор", u"Идентификатор персонала", u"Табельный номер", u"Идентификационный номер налогоплательщика", u"Стаж общий: дней", u"Стаж общий: месяцев", u"Стаж общий: лет", u"Стаж непрерывный: дней", u"Стаж непрерывный: месяцев", u"Стаж непрерывный: лет", u"Стаж дающий право на надбавку за выслугу лет: дней", u"Стаж дающий право на надбавку за выслугу лет: месяцев", u"Стаж дающий право на надбавку за выслугу лет: лет"}},
    {u"AKKR_07PPS_ALL", {u"Идентификатор", u"Год аккредитации", u"Общий объём учебной нагрузки, выполненный ППС", u"Объём учебной нагрузки, выполненный ППС с учёной степенью или званием", u"Объём учебной нагрузки, выполненный ППС с учёной степенью доктора наук или званием профессора", u"Количество преподавателей, закончивших курсы повышения квалификации или прошедших переподготовку в течение учебного года", u"Количество преподавателей с учёной степенью или званием, закончивших курсы повышения квалификации или прошедших переподготовку в течение учебного года", u"Количество преподавателей с учёной степенью доктора наук или званием профессора, закончивших курсы повышения квалификации или прошедших переподготовку в течение yчебного года", u"Общее количество научных кадров", u"Дата и время последнего изменения", u"Пользователь, произведший последнее изменение"}},
    {u"_139KKR_10PROP_USE", {u"Идентификатор", u"Идентификатор персонала", u"Русский язык", u"Математика", u"Иностранный язык", u"Информатика", u"История", u"Физика", u"География", u"Оценка за 1-й дополнительный экзамен", u"Оценка за 2-й дополнительный экзамен", u"Оценка за 3-й дополнительный экзамен", u"Оценка за 4-й дополнительный экзамен", u"Дополнительный экзамен 1", u"Дополнительный экзамен 2", u"Дополнительный экзамен 3", u"Дополнительный экзамен 4"}},
    {u"students", {u"Идентификатор", u"Персональный идентификатор", u"Фамилия", u"Имя", u"Отчество", u"Пол по ОКИН", u"Группа крови", u"Резус фактор", u"Личный номер", u"Дата рождения", u"Место рождения", u"Семейное положение по ОКИН", u"СНИЛС", u"ИНН", u"Телефон мобильный", u"Телефон рабочий", u"Адрес проживания (фактический)", u"Индекс места жительства (по паспорту)", u"Адрес по паспорту", u"Национальность (код по ОКИН)", u"Воинское звание (код по ОКИН)", u"Воинское звание", u"Логин", u"Тип удостоверения личности", u"Серия паспорта", u"Номер паспорта", u"Наименование органа выдавшего паспорт", u"Дата выдачи паспорта", u"Код подразделения", u"Серия загранпаспорта", u"Номер загранпаспорта", u"Срок загранпаспорта", u"Идентификатор учебной группы", u"Должность", u"Социальный статус", u"Военный округ прибытия", u"Категория обучающегося", u"Категория штатная", u"ИВС", u"Страна"}},
    {u"applicants", {u"Идентификатор", u"Фамилия", u"Имя", u"Отчество", u"Дата поступления личного дела", u"Специальность", u"Форма обучения", u"Основа обучения", u"Прибыл для поступления", u"Включен в конкурсный список", u"Допущен к сдаче", u"Причина отказа в допуске", u"Причина неприбытия", u"Причина отказа в приеме", u"Идентификатор учебной группы", u"Зачислен", u"С какой должности поступил на обучение", u"ФП", u"ВВК", u"ГПП", u"Средний балл", u"Дата рождения", u"Личный номер"}},
    {u"graduates", {u"Идентификатор", u"Персональный идентификатор", u"Фамилия", u"Имя", u"Отчество", u"Распределение", u"Вид и род войск", u"Дата выпуска", u"Код военной специальности"}},
    {u"experience", {u"Идентификатор", u"Персональный идектификатор", u"Дата с", u"Дата по", u"Действие", u"Основание", u"Пед. стаж", u"Организация Тирса", u"Научный стаж", u"Научно-педагогический стаж", u"Должность", u"Структурное подразделение", u"Оклад", u"Причина увольнения", u"Тарифный разряд"}},
    {u"AKKR_31DIPLOM", {u"Идентификатор", u"Персональный идентификатор", u"Вид документа", u"Порядковый регистрационный номер", u"Серия бланка", u"Номер бланка", u"Дата выдачи", u"Дата протокола государственной аттестационной комиссии"}},
    {u"nir_diss", {u"Идентификатор", u"Год", u"Тема диссертации", u"Проблематика", u"Направление исследований", u"Дата начала", u"Дата окончания", u"Вид диссертации", u"Планируемая дата защиты", u"Причина отклонения", u"Фамилия", u"Имя", u"Отчество", u"Ученая степень", u"Ученое звание", u"Диссертационный совет", u"Состояние диссертации", u"Включен в перспективный план", u"Включен в годовой план", u"Ранее окончил докторантуру или адъюнктуру", u"Вид адъюнктуры-докторантуры", u"Включен приказом начальника ВУЗ", u"Причина внеплановой защиты", u"Дата создания записи", u"Дата последнего изменения записи", u"Пользователь, произведший последнее изменение"}},
    {u"kv_mp", {u"Идентификатор", u"Военная специальность", u"Специализация", u"Сокращенное название", u"Срок обучения", u"Специализация по ФГОС", u"Укрупненная группа по ФГОС", u"Индекс ОКСО", u"Идентификатор ФГОС", u"ИВС"}},
    {u"fgos", {u"Идентификатор", u"Поколение", u"Направление подготовки", u"Регистрационный номер", u"Дата регистрации", u"Срок освоения (года)", u"Срок освоения (месяцы)", u"Срок освоения (недели)", u"Всего З.Е.", u"Всего часов", u"Название", u"Уровень подготовки", u"Форма обучения", u"Описание", u"Специализация", u"номер КТ", u"Дата утверждения КТ", u"Доля преподавателей имеющих степень", u"Доля руководителей", u"Доля преподавателей соответствующего профиля", u"Объем обязательной части", u"Трудоемкость года обучения", u"Время на военно-профессиональную подготовку", u"Летний каникулярный отпуск", u"Зимний каникулярный отпуск"}},
    {u"train_dir", {u"Идентификатор", u"Индекс", u"Направление подготовки (специальность)", u"Квалификация", u"Код ОКСО"}},
    {u"ppo_mrpr", {u"Идентификатор", u"Идентификатор ВУЗ", u"Идентификатор факультета", u"Идентификатор курса", u"Тема мероприятия", u"Содержание мероприятия", u"Количество участников", u"Дата начала", u"Дата окончания", u"Место проведения", u"Дата создания записи", u"Дата последнего изменения записи", u"Пользователь, произведший последнее изменение"}},
    {u"ppo_silisredstva", {u"Идентификатор", u"Тема мероприятия", u"Количество участников", u"Дата начала", u"Дата окончания", u"Кто выделяет средства", u"Дата создания записи", u"Дата последнего изменения записи", u"Пользователь, произведший последнее изменение"}},
    {u"ppo_stdlist", {u"Идентификатор", u"Идентификатор участника мероприятий", u"Фамилия", u"Имя", u"Отчество", u"Дата создания записи", u"Дата последнего изменения записи", u"Пользователь, произведший последнее изменение"}},
    {u"tbl_17_2", {u"Год составления", u"Кандидаты/учащиеся", u"Из них прибыло", u"Из них зачислено"}},
    {u"AKKR_01TITUL", {u"Идентификатор", u"Год аккредитации", u"Полное наименование образовательного учреждения", u"Наименование вуза на английском языке", u"Организационно-правовая форма", u"Код ОКПО", u"Код местонахождения по ОКАТО", u"Код деятельности по ОКВЭД", u"Идентификационный номер налогоплательщика", u"Код ОГРН", u"Дата последнего изменения записи"}},
    {u"AKKR_02DETAILS", {u"Код военной специальности", u"Уровень образования", u"Показатель 1", u"Показатель 2", u"Показатель 3", u"Показатель 4", u"Показатель 5", u"Итого"}},
    {u"kv_treb", {u"Идентификатор", u"Номер", u"Военная специальность", u"Сокращенное название", u"Предназначение выпускников", u"Дата утверждения", u"ФГОС", u"Квалификация выпускника", u"Код квалификации по ОКСО", u"Нормативный срок обучения", u"Бюджет учебного времени", u"Образовательная программа"}},
    {u"ege", {u"Идентификатор кандидата", u"Форма контроля", u"Дисциплина", u"Баллы"}},
    {u"cert_grades", {u"Идентификатор", u"Идентификатор обучающегося", u"Дисциплина", u"Дата", u"Уч. период", u"Семестр", u"Факультет", u"Курс", u"Специальность", u"Учебное подразделение", u"Учебный год", u"Форма контроля", u"Номер ведомости", u"Оценка", u"Экзаменатор", u"В диплом"}},
    {u"final_grades", {u"Идентификатор", u"Идентификатор обучающегося", u"Дисциплина", u"Дата", u"Уч. период", u"Семестр", u"Факультет", u"Курс", u"Специальность", u"Идентификатор учебной группы", u"Учебный год", u"Форма контроля", u"Номер ведомости", u"Оценка", u"Экзаменатор"}},
    {u"discipline", {u"Идентификатор", u"Идентификатор дисциплины", u"Наименование", u"Индекс", u"Цикл", u"Блок", u"Статус"}},
    {u"meta_course", {u"Идентификатор", u"Наименование", u"Код", u"Сокращенное наименование", u"Статус"}},
    {u"rasp", {u"Дата занятия", u"Учебный период", u"Вид занятия", u"Дисциплина", u"Идентификатор учебной группы", u"подгруппа", u"Кабинет", u"Преподаватель", u"Замена/Отмена", u"Причина отмены", u"Тема", u"Пересдача"}},
    {u"teacher_load", {u"Персональный идентификатор", u"Учебный год", u"Дисциплина", u"Идентификатор учебной группы", u"Вид занятия", u"Загрузка по расписанию"}},
    {u"facility_types", {u"Идентификатор", u"Название", u"Нормативное количество"}},
    {u"facilities", {u"Идентификатор", u"Название", u"Тип объекта УМБ"}},
    {u"rooms", {u"Идентификатор", u"Название", u"Номер", u"Этаж", u"Объект УМБ"}},
    };
    return table;
}

// The classifiers of the exchange: per section, the attributes that carry one
// and the classifier, as the exchange defines them.
const std::map<QString, std::map<QString, QString>> &expectedClassifiers()
{
    // A value in the form "{#code}" points at another section and is expected in the file as "#"
    // plus that section's object type number. A plain number is expected unchanged. The inner key
    // is the attribute name, so it must match the spelling in expectedAttributes() for the lookup
    // to find it. A section without an entry is taken to have no classifiers, and its attributes
    // are then expected with the plain type.
    static const std::map<QString, std::map<QString, QString>> table{
        {u"pod"_qs, {{u"Вышестоящее подразделение"_qs, u"{#pod}"_qs}}},
        {u"staff_positions"_qs, {{u"Идентификатор подразделения"_qs, u"{#pod}"_qs}}},
        {u"dol"_qs, {{u"Идентификатор подразделения"_qs, u"{#pod}"_qs}}},
        {u"student_group"_qs, {{u"Наставник"_qs, u"{#all_people}"_qs}, {u"Куратор"_qs, u"{#all_people}"_qs}, {u"Факультет"_qs, u"{#pod}"_qs}, {u"Кафедра"_qs, u"{#pod}"_qs}, {u"Военная специальность"_qs, u"{#kv_mp}"_qs}}},
        {u"all_people"_qs, {{u"Пол по ОКИН"_qs, u"101801"_qs}, {u"Семейное положение по ОКИН"_qs, u"101810"_qs}, {u"Гражданство (код по ОКИН)"_qs, u"102500"_qs}, {u"Национальность (код по ОКИН)"_qs, u"101803"_qs}, {u"Тип удостоверения личности"_qs, u"790021"_qs}}},
        {u"personal"_qs, {{u"Персональный идентификатор"_qs, u"{#all_people}"_qs}, {u"Код должности"_qs, u"{#dol}"_qs}, {u"Код совмещаемой должности"_qs, u"{#dol}"_qs}, {u"Код подразделения"_qs, u"{#pod}"_qs}, {u"Код подразделения совмещаемой должности"_qs, u"{#pod}"_qs}, {u"Военное образование"_qs, u"790001"_qs}, {u"Ученая степень (ОКИН)"_qs, u"101835"_qs}, {u"Ученое звание (ОКИН)"_qs, u"101836"_qs}, {u"Научная специальность"_qs, u"101700"_qs}, {u"Отрасль науки"_qs, u"790061"_qs}, {u"Тип удостоверения личности"_qs, u"790021"_qs}, {u"Документ воинского учета"_qs, u"790021"_qs}, {u"Удостоверение военнослужащего"_qs, u"790021"_qs}, {u"Форма образования (ОКИН)"_qs, u"101833"_qs}, {u"Код военной специальности"_qs, u"{#kv_mp}"_qs}}},
        {u"education"_qs, {{u"Персональный идентификатор"_qs, u"{#all_people}"_qs}}},
        {u"personal_courses"_qs, {{u"Персональный идентификатор"_qs, u"{#all_people}"_qs}, {u"Код кафедры"_qs, u"{#pod}"_qs}, {u"Дисциплина"_qs, u"{#discipline}"_qs}}},
        {u"language"_qs, {{u"ИД языка"_qs, u"101804"_qs}, {u"ИД степени владения"_qs, u"101805"_qs}, {u"Персональный идентификатор"_qs, u"{#all_people}"_qs}}},
        {u"deduction"_qs, {{u"Персональный идентификатор"_qs, u"{#all_people}"_qs}, {u"Код военной специальности"_qs, u"{#kv_mp}"_qs}}},
        {u"relation"_qs, {{u"Персональный идентификатор"_qs, u"{#all_people}"_qs}, {u"Национальность"_qs, u"101803"_qs}, {u"Родство по ОКИН"_qs, u"101811"_qs}}},
        {u"transfer"_qs, {{u"Персональный идентификатор"_qs, u"{#all_people}"_qs}, {u"Код военной специальности"_qs, u"{#kv_mp}"_qs}}},
        {u"restoration"_qs, {{u"Персональный идентификатор"_qs, u"{#all_people}"_qs}, {u"Код военной специальности"_qs, u"{#kv_mp}"_qs}}},
        {u"retraining"_qs, {{u"Идентификатор персонала"_qs, u"{#all_people}"_qs}, {u"Тип"_qs, u"790013"_qs}}},
        {u"mendment"_qs, {{u"Персональный идентификатор"_qs, u"{#all_people}"_qs}, {u"Идентификатор группы откуда переводится учащийся"_qs, u"{#student_group}"_qs}, {u"Идентификатор группы куда переводится учащийся"_qs, u"{#student_group}"_qs}}},
        {u"kval"_qs, {{u"Идентификатор персонала"_qs, u"{#all_people}"_qs}}},
        {u"nagr"_qs, {{u"Идентификатор персонала"_qs, u"{#all_people}"_qs}}},
        {u"cert"_qs, {{u"Идентификатор персонала"_qs, u"{#all_people}"_qs}}},
        {u"otpusk"_qs, {{u"Идентификатор персонала"_qs, u"{#all_people}"_qs}}},
        {u"lgot"_qs, {{u"Идентификатор персонала"_qs, u"{#all_people}"_qs}}},
        {u"ob"_qs, {{u"Идентификатор персонала"_qs, u"{#all_people}"_qs}}},
        {u"_139KKR_10PROP_USE"_qs, {{u"Идентификатор персонала"_qs, u"{#all_people}"_qs}}},
        {u"students"_qs, {{u"Персональный идентификатор"_qs, u"{#all_people}"_qs}, {u"Пол по ОКИН"_qs, u"101801"_qs}, {u"Семейное положение по ОКИН"_qs, u"101810"_qs}, {u"Национальность (код по ОКИН)"_qs, u"101803"_qs}, {u"Идентификатор учебной группы"_qs, u"{#student_group}"_qs}, {u"Тип удостоверения личности"_qs, u"790021"_qs}}},
        {u"applicants"_qs, {{u"Специальность"_qs, u"{#train_dir}"_qs}, {u"Форма обучения"_qs, u"101833"_qs}, {u"Основа обучения"_qs, u"790002"_qs}, {u"Причина отказа в допуске"_qs, u"790034"_qs}, {u"Причина неприбытия"_qs, u"790034"_qs}, {u"Причина отказа в приеме"_qs, u"790034"_qs}, {u"Идентификатор учебной группы"_qs, u"{#student_group}"_qs}, {u"С какой должности поступил на обучение"_qs, u"790056"_qs}}},
        {u"graduates"_qs, {{u"Персональный идентификатор"_qs, u"{#all_people}"_qs}}},
        {u"experience"_qs, {{u"Персональный идентификатор"_qs, u"{#all_people}"_qs}}},
        {u"AKKR_31DIPLOM"_qs, {{u"Персональный идентификатор"_qs, u"{#students}"_qs}}},
        {u"kv_mp"_qs, {{u"Идентификатор ФГОС"_qs, u"{#fgos}"_qs}}},
        {u"fgos"_qs, {{u"Направление подготовки"_qs, u"{#train_dir}"_qs}}},
        {u"ppo_silisredstva"_qs, {{u"Кто выделяет средства"_qs, u"{#personal}"_qs}}},
        {u"ppo_stdlist"_qs, {{u"Идентификатор участника мероприятий"_qs, u"{#all_people}"_qs}}},
        {u"AKKR_02DETAILS"_qs, {{u"Код военной специальности"_qs, u"{#kv_mp}"_qs}}},
        {u"ege"_qs, {{u"Форма контроля"_qs, u"790014"_qs}, {u"Дисциплина"_qs, u"790004"_qs}}},
        {u"cert_grades"_qs, {{u"Идентификатор обучающегося"_qs, u"{#all_people}"_qs}, {u"Экзаменатор"_qs, u"{#all_people}"_qs}, {u"Факультет"_qs, u"{#pod}"_qs}, {u"Специальность"_qs, u"{#kv_mp}"_qs}, {u"Идентификатор учебной группы"_qs, u"{#student_group}"_qs}, {u"Форма контроля"_qs, u"790014"_qs}, {u"Семестр"_qs, u"790053"_qs}, {u"Дисциплина"_qs, u"{#discipline}"_qs}, {u"Курс"_qs, u"790041"_qs}}},
        {u"final_grades"_qs, {{u"Идентификатор обучающегося"_qs, u"{#all_people}"_qs}, {u"Экзаменатор"_qs, u"{#all_people}"_qs}, {u"Факультет"_qs, u"{#pod}"_qs}, {u"Специальность"_qs, u"{#kv_mp}"_qs}, {u"Идентификатор учебной группы"_qs, u"{#student_group}"_qs}, {u"Форма контроля"_qs, u"790014"_qs}, {u"Семестр"_qs, u"790053"_qs}, {u"Дисциплина"_qs, u"{#discipline}"_qs}, {u"Курс"_qs, u"790041"_qs}}},
        {u"discipline"_qs, {{u"Идентификатор дисциплины"_qs, u"{#meta_course}"_qs}}},
        {u"rasp"_qs, {{u"Идентификатор учебной группы"_qs, u"{#student_group}"_qs}, {u"Кабинет"_qs, u"{#rooms}"_qs}, {u"Дисциплина"_qs, u"{#meta_course}"_qs}, {u"Преподаватель"_qs, u"{#all_people}"_qs}}},
        {u"teacher_load"_qs, {{u"Персональный идентификатор"_qs, u"{#all_people}"_qs}, {u"Идентификатор учебной группы"_qs, u"{#student_group}"_qs}, {u"Дисциплина"_qs, u"{#discipline}"_qs}}},
        {u"facilities"_qs, {{u"Тип объекта УМБ"_qs, u"{#facility_types}"_qs}}},
        {u"rooms"_qs, {{u"Объект УМБ"_qs, u"{#facilities}"_qs}}},
    };
    return table;
}

QString fromU(const char16_t *t)
{
    // Without a length argument the text is read up to its terminating zero, so this suits the
    // literals of the tables and not a raw buffer.
    return QString::fromUtf16(t);
}

// Turns exported text back into what was sent, so that the tests compare real values and not their
// XML spelling. Both attr() and objectsOf() pass through here.
QString unescape(QString t)
{
    t.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    t.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    t.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    t.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    // The ampersand has to come last. The exported text "&amp;lt;" stands for the four characters
    // "&lt;": the earlier replacements leave it alone and this one yields "&lt;". Were the
    // ampersand replaced first, the next step would turn the result into "<".
    t.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return t;
}

// Reads one XML attribute from a single line. It returns a null string when the attribute is
// absent, so a missing attribute fails a comparison with a non-empty expected text without a
// separate check. The name goes into the pattern as it stands and so must not hold characters
// special to regular expressions.
QString attr(const QString &line, const QString &name)
{
    // The leading space keeps a short name from matching the tail of a longer one: "code" does not
    // match inside objcode="5". The value ends at the next quotation mark, which works because
    // quotation marks inside a value are written as an entity and are restored only afterwards.
    const QRegularExpression re(QStringLiteral(" %1=\"([^\"]*)\"").arg(name));
    const QRegularExpressionMatch m = re.match(line);
    return m.hasMatch() ? unescape(m.captured(1)) : QString();
}

// The attrdef lines of one object type, in order.
QStringList attrDefs(const QStringList &lines, int objType)
{
    QStringList out;
    // The underscore closes the type number. Without it, type 704 would also collect the
    // definitions of 7040, since "7040_60001" starts with "704".
    const QString prefix = QStringLiteral("%1_").arg(objType);
    for (const QString &l : lines)
        if (l.startsWith(QLatin1String("<attrdef ")) && attr(l, QStringLiteral("code")).startsWith(prefix))
            out << l;
    return out;
}

// One object element as read back by objectsOf(): its own name and code, and the attributes nested
// in it. The tests find an object by Name, which carries the value of the section's first column,
// and pick a value by its full attribute code.
struct ExportedObject
{
    QString Name;
    // The object type, an underscore and a running number that starts at 80000001 in a section,
    // for example 7990_80000001 for its first row.
    QString Code;
    // Attribute code -> content, or "\x01null" for a null one.
    std::map<QString, QString> Values;
};

// Relies on the layout of the file: the object's opening tag, the attributes and the closing tag
// each start a line of their own, with no indent. The result keeps the file's order, which the
// tests on paging and on the first lesson depend on. A type without objects gives an empty list.
QList<ExportedObject> objectsOf(const QStringList &lines, int objType)
{
    QList<ExportedObject> out;
    const QString type = QString::number(objType);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &l = lines.at(i);
        // The type is compared as a whole text and not as a prefix, so asking for 704 does not
        // return objects of 7040.
        if (!l.startsWith(QLatin1String("<object ")) || attr(l, QStringLiteral("objtype")) != type)
            continue;
        ExportedObject o{attr(l, QStringLiteral("name")), attr(l, QStringLiteral("code")), {}};
        // Collects the lines up to the closing tag. The outer loop then walks over these same
        // lines again, which is harmless because they do not begin with the object tag.
        for (qsizetype j = i + 1; j < lines.size() && lines.at(j) != QLatin1String("</object>"); ++j) {
            const QString &a = lines.at(j);
            const QString code = attr(a, QStringLiteral("code"));
            if (attr(a, QStringLiteral("null")) == QLatin1String("true")) {
                // The control character in front keeps a null apart from an empty content and from
                // a value that really reads "null". Tests that expect a null must compare with
                // this same marker.
                o.Values[code] = QStringLiteral("\x01null");
            } else {
                const qsizetype open = a.indexOf(u'>');
                // The content lies between the first ">" and the last closing tag. In <attribute
                // code="7040_60011">Марш</attribute> the ">" stands at index 28 and the closing
                // tag at 33, so 33 - 28 - 1 = 4 characters are taken. A ">" within the content is
                // written as an entity and cannot end the opening tag early.
                o.Values[code] = unescape(a.mid(open + 1, a.lastIndexOf(QLatin1String("</attribute>")) - open - 1));
            }
        }
        out << o;
    }
    return out;
}

// A portal on 127.0.0.1: answers the token request and both dashboards, and
// keeps what it was asked.
class PortalStub : public QObject
{
public:
    // Listens on a port chosen by the system, so that parallel or repeated runs do not compete for
    // a fixed one. The stub has no thread of its own: its handlers run from the event loop of the
    // thread that created it, so it answers only while the code under test lets events through as
    // it waits.
    PortalStub()
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several connections that have queued up, so the queue is
            // drained until it gives null.
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, this, [this, s] { serve(s); });
                // Without this the closed sockets would stay alive as children of the server until
                // the stub is destroyed. Deleting later, and not at once, lets the signal handler
                // that is still running finish.
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    // Known only once the constructor has run. A test must hand it to SetPortalHttpPort() before
    // the run, because the fixture points the program at a closed port.
    int port() const { return m_server.serverPort(); }

    // A fixed token makes the login of the later requests predictable: the tests expect
    // "tok-42:empty" in Base64.
    QByteArray Token = "tok-42";
    // The answer to the "stats" dashboard, sent byte for byte. A test sets it before the run; left
    // unset, the reply has an empty body and a length of 0.
    QByteArray High;
    // The answer to the "college" dashboard, under the same rule as High.
    QByteArray Middle;
    // Method and path of each complete request, in order of arrival, such as "POST /path". The
    // protocol version is left out.
    QStringList Requests;
    // Runs in step with Requests: the entry at an index belongs to the request at that index, and
    // it is empty when the request had no such header.
    QList<QByteArray> Authorizations;

private:
    // Called whenever bytes arrive, which may be in the middle of a header or a body. It gathers
    // them per socket and returns until the request is complete, then records it, sends one reply
    // and closes the connection. Nothing is recorded for a request that never completes, so the
    // count of Requests is a count of whole requests.
    void serve(QTcpSocket *s)
    {
        // The operator creates an empty buffer at the first call for a socket. The reference stays
        // good down to the removal at the end, because nothing is inserted into the hash in
        // between.
        QByteArray &buffer = m_buffers[s];
        buffer += s->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray head = buffer.left(end);
        // Stays 0 when the header is missing, as in a GET without a body, so such a request is
        // complete as soon as its headers are.
        qsizetype length = 0;
        for (const QByteArray &line : head.split('\n'))
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        // The 4 counts the two line ends that close the headers. With headers of 120 bytes and a
        // body of 30, the request is complete at 154 bytes; until then the next arrival carries on
        // with the kept buffer.
        if (buffer.size() < end + 4 + length)
            return;
        // The first line splits into method, path and protocol. Reading the parts with value()
        // gives an empty text for a missing one where at() would stop the test program.
        const QList<QByteArray> first = head.left(head.indexOf("\r\n")).split(' ');
        const QByteArray path = first.value(1);
        Requests << QString::fromLatin1(first.value(0) + ' ' + path);
        QByteArray auth;
        for (const QByteArray &line : head.split('\n'))
            if (line.toLower().startsWith("authorization:"))
                auth = line.mid(14).trimmed();
        Authorizations << auth;
        // A path that none of the branches knows gets an empty JSON list, so it is still answered
        // with valid JSON and still shows up in Requests.
        QByteArray body = "[]";
        if (path.contains("/token"))
            body = "{\"token\":\"" + Token + "\"}";
        else if (path.contains("/dashboard/ap/stats"))
            body = High;
        else if (path.contains("/dashboard/ap/college"))
            body = Middle;
        s->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: "
                 + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        // The socket closes only after the pending reply has been written. This agrees with the
        // "Connection: close" header, so the next request comes over a new connection with a
        // buffer of its own.
        s->disconnectFromHost();
        // The hash is keyed by the socket's address, which a later socket may receive again once
        // this one is deleted. A buffer left behind would then be put in front of the new request.
        m_buffers.remove(s);
    }

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

// Fails once, after half a page of objects was written.
class FailingOnceForm : public TxpIntegrationExchangeForm
{
public:
    // Stops at 51: after the failure the condition below is decided by Failed alone and no longer
    // counts.
    int Written = 0;
    // Lets the test prove that the failure really took place, since a run that recovers shows no
    // message.
    bool Failed = false;

protected:
    void AddSectionObject(TBufDataset &DataSet) override
    {
        // Throws on the 51st call before the base method is reached, so exactly 50 rows of the
        // page are in the model at that moment. Once Failed is set, all later calls go straight
        // through, and the repeated page can succeed.
        if (!Failed && ++Written == 51) {
            Failed = true;
            throw Exception(QStringLiteral("связь прервана"));
        }
        TxpIntegrationExchangeForm::AddSectionObject(DataSet);
    }
};

// The fixture replaces what the form reaches outside itself: the access service, the save dialog,
// the user, the portal port and the timers. It also records the SQL statements. Most of these are
// settings of the whole program, not of the form, so whatever SetUp() changes has to be put back
// in TearDown(), or it would leak into the next test.
class IntegrationExchange : public xp::testing::DemoModuleTest
{
protected:
    void SetUp() override
    {
        DemoModuleTest::SetUp();
        // A setting shared by all progress windows; TearDown() puts 1000 and 1000 in its place.
        TxpFindIndicatorForm::SetTimerIntervals(0, 1);
        SetAccessService(&m_access);
        ASSERT_TRUE(m_dir.isValid());
        m_file = m_dir.filePath(QStringLiteral("exchange.xml"));
        // Stands in for showing the save dialog and returns the chosen path. It reads m_answer
        // when it is called, so a test may change the answer between two runs. The count, title
        // and filters are kept because no real window is left to inspect.
        xp::setFileDialogRunner([this](QFileDialog &d) {
            ++m_dialogsRun;
            m_dialogTitle = d.windowTitle();
            m_dialogFilters = d.nameFilters();
            return m_answer;
        });
        m_answer = m_file;
        // Saved before it is overwritten, because the user information belongs to the application
        // and outlives the test.
        m_oldMid = xpApp().GetUserInfo()->Mid;
        // The run writes the current user into the log row, so the test needs an id that exists in
        // the demo data and that it can compare with afterwards.
        m_mid = scalar(QStringLiteral("SELECT mid FROM people WHERE login = 'admin'")).toInt();
        xpApp().GetUserInfo()->Mid = m_mid;
        // Keeps the statements in the order they were sent. The tests use the position to prove
        // what came first and the count to prove how often a page was read.
        SetStatementObserver([this](const QString &s) { m_statements << s; });
        // The portal is looked for on a port where nothing listens.
        QTcpServer closed;
        // Binding first and closing again finds a port that is free at that moment. A connection
        // to a closed local port is refused at once, so tests that do not care about the portal
        // lose no time waiting for an answer.
        closed.listen(QHostAddress::LocalHost);
        const int port = closed.serverPort();
        closed.close();
        xp::SetPortalHttpPort(quint16(port));
    }
    // The observer and the dialog runner hold a pointer to this fixture, and the access service is
    // one of its members, so all three are detached before the fixture goes away. The observer
    // comes first: one test installs its own, which refers to local variables that are already
    // gone when this method starts.
    void TearDown() override
    {
        SetStatementObserver({});
        xp::SetPortalHttpPort(quint16(0));
        xp::setFileDialogRunner(nullptr);
        xpApp().GetUserInfo()->Mid = m_oldMid;
        SetAccessService(nullptr);
        TxpFindIndicatorForm::SetTimerIntervals(1000, 1000);
        DemoModuleTest::TearDown();
    }

    // Sets all rows, not just the chosen ones, so that neither the opening state, in which
    // everything is checked, nor an earlier run in the same form has any influence. The numbers
    // are row indexes from 0: {5} leaves the sixth category alone checked, and {} leaves none.
    static void check(TxpIntegrationExchangeForm &f, std::set<int> categories)
    {
        for (int i = 0; i < f.ExportCategories->count(); ++i)
            f.ExportCategories->item(i)->setCheckState(categories.count(i) ? Qt::Checked : Qt::Unchecked);
    }
    // One run of the chosen categories; the lines of the file.
    QStringList run(TxpIntegrationExchangeForm &f, std::set<int> categories, int Boxes = 1)
    {
        check(f, std::move(categories));
        // The default of one box is the message that the file was saved. A run that ends without a
        // message must pass 0, or the driver keeps a press that no box takes.
        boxes([&f] { f.btnCreate->click(); }, Boxes);
        QFile file(m_file);
        // An empty list means that there is no file to read, as after a cancelled dialog. Callers
        // that index into the lines assert first that the list is not empty.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // The raw bytes are kept because the check value in the log is taken over the file as
        // written. The decoded and shortened text below would give another one.
        m_bytes = file.readAll();
        QString text = QString::fromUtf8(m_bytes);
        // The file ends with a line break. Without this step the split would add an empty last
        // line, and lines.last() would not be the closing tag of the model.
        if (text.endsWith(QLatin1String("\r\n")))
            text.chop(2);
        return text.split(QStringLiteral("\r\n"));
    }
    // Runs the action, pressing OK on the message boxes it shows; their texts
    // are kept by caption.
    void boxes(const std::function<void()> &Action, int Count = 0)
    {
        // The presses are queued before the action starts, because a modal box blocks inside the
        // action and nothing after it would run until the box is closed.
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        for (int i = 0; i < Count; ++i)
            driver.press(MsgDlgButtonCaption(2));
        Action();
        // The driver also reports windows that are not message boxes; a negative icon marks those,
        // and they are left out. The list grows over the whole test and is not cleared between
        // calls, so a later expectation on its size covers the earlier calls too.
        for (const auto &seen : driver.seen())
            if (seen.icon >= 0)
                m_boxes << seen.title + u'|' + seen.text;
    }
    // The texts of the boxes of that caption ("Внимание", "Ошибка", "Информация").
    QStringList shown(const QString &caption) const
    {
        // An entry reads "caption|text". For "Ошибка" the text starts at 6 + 1 = 7. Only the bar
        // right after the caption counts, so a text may itself contain bars.
        QStringList out;
        for (const QString &b : m_boxes)
            if (b.startsWith(caption + u'|'))
                out << b.mid(caption.size() + 1);
        return out;
    }
    // Asks over the data module's own connection. A PostgreSQL temporary table exists only in the
    // session that made it, so questions about the run's temporary tables have to go this way.
    // Booleans come back as "true" or "false".
    QString session(const QString &sql)
    {
        QVariant v;
        dm().GetValueFromSQL(v, sql);
        return v.toString();
    }
    // Gives the position of the first statement containing the text, or -1. Because -1 is smaller
    // than any position, a test that compares two results has to rule it out for the smaller one
    // first.
    qsizetype firstStatement(const QString &part) const
    {
        for (qsizetype i = 0; i < m_statements.size(); ++i)
            if (m_statements.at(i).contains(part))
                return i;
        return -1;
    }
    // Counts statements, not occurrences: a statement that holds the text twice counts once. Tests
    // that look for an exact count clear m_statements beforehand.
    int statementsLike(const QString &part) const
    {
        int n = 0;
        for (const QString &s : m_statements)
            n += s.contains(part) ? 1 : 0;
        return n;
    }
    // Rows for the sections the demo institution leaves empty.
    void seedEmptySections()
    {
        // The rows are chosen with min() and max() or looked up by name, so the script does not
        // depend on fixed ids of the demo data. All dates lie in 2026, inside the range up to the
        // end of 2030 that the tests use and far from the two days in 1901 that have to stay
        // empty. The term grade with the lowest id gets a trmtid as well as a date, the one with
        // the highest id a date alone.
        scalar(QStringLiteral(
            "UPDATE xp_personal_file SET foreignlanguage1 = (SELECT idokin FROM okin WHERE name = 'Английский'), "
            "foreignlevel1 = (SELECT idokin FROM okin WHERE name = 'Владеет свободно') WHERE mid = (SELECT min(mid) FROM xp_personal_file);"
            "INSERT INTO groupuser_transfer (mid, xp_status, xp_date, group_to, prikaz) SELECT min(mid), 9, '2026-09-01', "
            "(SELECT min(gid) FROM groupname), '№ 12' FROM groupuser;"
            "INSERT INTO newsteachers (nid, mid) SELECT min(nid), (SELECT min(mid) FROM teachers WHERE cid = -1) FROM news2;"
            "UPDATE xp_applicant SET date = '2026-06-20', child_mark_russ = 72, f_courses_child_mark_01 = (SELECT min(id) FROM meta_course);"
            "UPDATE term_grades SET grade_date = '2026-06-15', trmtid = 5 WHERE id_term_grades = (SELECT min(id_term_grades) FROM term_grades);"
            "UPDATE term_grades SET grade_date = '2026-06-16' WHERE id_term_grades = (SELECT max(id_term_grades) FROM term_grades);"
            "INSERT INTO xp_teacher_certification (mid, date, osnovanie, decision, docnum, docdate) SELECT min(mid), '2026-05-12', "
            "'Плановая', 'Соответствует занимаемой должности', '14', '2026-05-20' FROM teachers WHERE cid = -1"));
    }
    // Prepares the form for a direct call of ExportSection(), without the button and therefore
    // without the dialog, the log row and the saving. The model stays in the form afterwards, so
    // the test can look at it, while a full run leaves FModel null.
    void startModel(TxpIntegrationExchangeForm &f)
    {
        f.FModel = std::make_unique<TxpIntegrationModel>();
        f.FModel->StartRun();
    }

    // The level given here is full access; a test that wants another one changes Fallback before
    // it creates the form.
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    // Each test has its own folder, which is deleted with the fixture, so a file found in it
    // cannot come from another test.
    QTemporaryDir m_dir;
    QString m_file;
    // What the save dialog returns. Normally it equals m_file; an empty text stands for a
    // cancelled dialog, and a path in a folder that does not exist makes the saving fail.
    QString m_answer;
    QByteArray m_bytes;
    // Tells a dialog that was cancelled from one that was never opened; both leave no file behind.
    int m_dialogsRun = 0;
    QString m_dialogTitle;
    QStringList m_dialogFilters;
    QStringList m_statements;
    QStringList m_boxes;
    // The user id to restore, kept apart from m_mid, which is the user the run is made under.
    int m_oldMid = 0;
    int m_mid = 0;
};

TEST_F(IntegrationExchange, OpensWithEveryCategoryAndTodayAsTheEnd)
{
    TxpIntegrationExchangeForm f;
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Подготовка данных для обмена с АСУ \"Diveruzuzi-DEZ\""));
    // Stops the test on a wrong count, because the loop below reads twelve items and item() gives
    // null beyond the end.
    ASSERT_EQ(f.ExportCategories->count(), 12);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(f.ExportCategories->item(i)->text(), fromU(TxpIntegrationExchangeForm::CategoryTexts()[size_t(i)]));
        EXPECT_EQ(f.ExportCategories->item(i)->checkState(), Qt::Checked) << i;
    }
    EXPECT_EQ(f.ExportCategories->item(11)->text(), QStringLiteral("Передача сведений об учебно-матриальной базе"));
    EXPECT_TRUE(f.All->isChecked());
    EXPECT_EQ(f.EndDate->Date(), xp::today());
    // An empty start is a valid state: the run then begins the period at 1900-01-01, as the period
    // test shows.
    EXPECT_TRUE(f.BeginDate->IsEmpty());
    EXPECT_FALSE(f.cbWithoutPhoto->isChecked());
    EXPECT_TRUE(f.btnCreate->isEnabled());
    EXPECT_TRUE(m_access.Asked.contains(QStringLiteral("Настройка/Резервное копирование")));
    // The box is checked at this point, so one click clears it, and the rows have to follow.
    f.All->click();
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(f.ExportCategories->item(i)->checkState(), Qt::Unchecked) << i;
    // The form has to fit on a screen of 1366 by 768 pixels.
    EXPECT_LE(f.width(), 1366);
    EXPECT_LE(f.height(), 768);
}

TEST_F(IntegrationExchange, ReadOnlyLevelDisablesTheRun)
{
    // Set before the form exists, so that the level is in force whenever the form asks for it.
    // Closing must stay possible at this level.
    m_access.Fallback = QStringLiteral("Чтение");
    TxpIntegrationExchangeForm f;
    f.show();
    EXPECT_FALSE(f.btnCreate->isEnabled());
    EXPECT_TRUE(f.btnClose->isEnabled());
}

TEST_F(IntegrationExchange, RegisteredFactoryTakesTheMenuTextAsCaption)
{
    xp::TModuleRegistry registry;
    registerIntegrationExchangeForm(registry);
    // The first round has no caption and expects the form's own title; the second expects the text
    // of the request in its place. The loop makes a new form each time, so the first title cannot
    // carry over.
    for (const QString &caption : {QString(), QStringLiteral("Взаимодействие с ввузами и филиалами")}) {
        xp::TFormRequest request;
        request.Name = QStringLiteral("TxpIntegrationExchangeForm");
        request.Caption = caption;
        // The factory hands over a bare pointer, and the smart pointer deletes the form even when
        // the assertion below leaves the test early.
        std::unique_ptr<QWidget> w(registry.CreateForm(request));
        ASSERT_NE(qobject_cast<TxpIntegrationExchangeForm *>(w.get()), nullptr);
        EXPECT_EQ(w->windowTitle(), caption.isEmpty()
                                        ? QStringLiteral("Подготовка данных для обмена с АСУ \"Diveruzuzi-DEZ\"")
                                        : caption);
    }
}

TEST_F(IntegrationExchange, NothingCheckedOrCancelledLeavesNoLogRow)
{
    const QString before = scalar(QStringLiteral("SELECT count(*) FROM external_exchange_log"));
    TxpIntegrationExchangeForm f;
    f.show();
    // With nothing checked the run ends at the warning. The dialog count of 0 proves that the
    // selection is tested before a file name is asked for.
    run(f, {}, 1);
    EXPECT_EQ(shown(QStringLiteral("Внимание")), QStringList{QStringLiteral("Не выбран ни один раздел")});
    EXPECT_EQ(m_dialogsRun, 0);
    m_answer.clear();
    // No box is expected here: cancelling the dialog ends the run silently. The unchanged count
    // and the absence of any "tmp_svo" statement show that neither the log row nor a section table
    // is made before a file has been chosen.
    run(f, {0}, 0);
    EXPECT_EQ(m_dialogsRun, 1);
    EXPECT_EQ(m_dialogTitle, QStringLiteral("Сохранить файл"));
    EXPECT_TRUE(m_dialogFilters.join(u'|').contains(QLatin1String("*.xml")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM external_exchange_log")), before);
    EXPECT_FALSE(QFile::exists(m_file));
    EXPECT_EQ(statementsLike(QStringLiteral("tmp_svo")), 0);
}

TEST_F(IntegrationExchange, FullRunLogsSavesAndResolvesEveryReference)
{
    // Rows with a higher id belong to this run, whatever the log held before. The coalesce makes
    // the limit 0 for an empty log.
    const int lastId = scalar(QStringLiteral("SELECT coalesce(max(id), 0) FROM external_exchange_log")).toInt();
    TxpIntegrationExchangeForm f;
    f.show();
    // Moves the end well past the demo data, so that the result does not depend on the day the
    // test is run.
    f.EndDate->setDate(QDate(2030, 12, 31));
    const QStringList lines = run(f, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(shown(QStringLiteral("Ошибка")).isEmpty()) << shown(QStringLiteral("Ошибка")).join(u'\n').toStdString();
    EXPECT_EQ(shown(QStringLiteral("Информация")), QStringList{QStringLiteral("Файл успешно сохранен")});
    EXPECT_EQ(f.FModel, nullptr);
    EXPECT_EQ(lines.first(), QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
    EXPECT_EQ(lines.last(), QStringLiteral("</model>"));
    // A "{#" left in the file would be a reference whose target section was not found. With all
    // categories chosen, each target is part of the run.
    for (const QString &l : lines)
        EXPECT_FALSE(l.contains(QLatin1String("{#"))) << l.toStdString();
    // One object type for each of the 49 sections. The anchor and the space keep the pattern to
    // opening tags.
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^<objtype "))).size(), 49);

    // The log row is written before the first section and completed after saving.
    const qsizetype insert = firstStatement(QStringLiteral("insert into external_exchange_log"));
    const qsizetype firstSection = firstStatement(QStringLiteral("CREATE TEMPORARY TABLE tmp_svo"));
    // Rules out the -1 of a statement that was not found, which would pass the comparison below. A
    // missing section statement needs no guard, since no position is smaller than -1.
    ASSERT_GE(insert, 0);
    EXPECT_LT(insert, firstSection);
    // In SQL, joining texts with || gives null as soon as one part is null. A missing user,
    // direction or hash therefore spoils the whole row and cannot pass unnoticed. The parts that
    // may be null are turned into true or false first.
    const QString row = scalar(QStringLiteral("SELECT who_made || '|' || direction || '|' || external_system || '|' || "
                                              "completed || '|' || hash || '|' || (when_made IS NOT NULL) || '|' || "
                                              "(parameters IS NULL AND result IS NULL) FROM external_exchange_log WHERE id > %1")
                                   .arg(lastId));
    // The check value is the SHA-1 of the file's bytes in upper-case hexadecimal digits.
    const QString sha = QString::fromLatin1(QCryptographicHash::hash(m_bytes, QCryptographicHash::Sha1).toHex().toUpper());
    EXPECT_EQ(row, QStringLiteral("%1|E|svo|true|%2|true|true").arg(m_mid).arg(sha));
    EXPECT_EQ(session(QStringLiteral("SELECT to_regclass('pg_temp.tmp_svo') IS NULL")), QStringLiteral("true"));

    // A second run in the same form starts from an empty model.
    const qsizetype objects = lines.filter(QRegularExpression(QStringLiteral("^<object "))).size();
    // Had the first model been kept, the second file would hold its objects again and the count
    // would be doubled.
    const QStringList again = run(f, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    EXPECT_EQ(again.filter(QRegularExpression(QStringLiteral("^<object "))).size(), objects);
    EXPECT_EQ(again.filter(QRegularExpression(QStringLiteral("^<objtype "))).size(), 49);
}

TEST_F(IntegrationExchange, ProgressCountsTwoStepsPerTitledSection)
{
    // Where the progress window stands as each section's table is made.
    QStringList seen;
    int max = -1;
    // Takes the place of the fixture's observer, so m_statements stays empty in this test. It runs
    // inside the export, just as a section's table is about to be made, and that is the one moment
    // when the progress window can be caught in a known state. The statement's text serves as the
    // trigger, one per section.
    SetStatementObserver([&](const QString &statement) {
        if (!statement.contains(QLatin1String("CREATE TEMPORARY TABLE tmp_svo")))
            return;
        // The progress window belongs to the run and is not reachable through the form, so it is
        // searched for among the open windows.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *indicator = qobject_cast<TxpFindIndicatorForm *>(w); indicator && indicator->isVisible()) {
                max = indicator->GetMax();
                seen << QStringLiteral("%1|%2|%3").arg(indicator->windowTitle(), indicator->Detail()).arg(indicator->GetPosition());
            }
    });
    TxpIntegrationExchangeForm f;
    f.show();
    run(f, {5});
    const QString category = fromU(TxpIntegrationExchangeForm::CategoryTexts()[5]);
    // Category 5 has one titled section. The three tables are made at positions 1, 2 and 3: the
    // first under the category's text, the second after the step for the title, and the third
    // after that section's pages have taken its second step.
    EXPECT_EQ(max, 2 * TxpIntegrationExchangeForm::CategoryWeights[5]);
    // ppo_mrpr and ppo_stdlist have no title: no step, the category's text stays.
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen.at(0), QStringLiteral("Выгрузка...|%1|1").arg(category));
    EXPECT_EQ(seen.at(1), QStringLiteral("Выгрузка...|Мероприятия|2"));
    // The last page line of the titled section: "title (offset/count)".
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Выгрузка\\.\\.\\.\\|Мероприятия \\(0/\\d+\\)\\|3$")).match(seen.at(2)).hasMatch())
        << seen.at(2).toStdString();
}

TEST_F(IntegrationExchange, PeriodPlaceholdersBecomeDateLiterals)
{
    TxpIntegrationExchangeForm f;
    f.show();
    f.EndDate->setDate(QDate(2026, 11, 11));
    run(f, {1});
    // Picks the statement by a text literal that its query contains. Both filters are needed,
    // because other statements may mention the same word.
    const QStringList deductions =
        m_statements.filter(QStringLiteral("CREATE TEMPORARY TABLE tmp_svo")).filter(QStringLiteral("'Отчисление'"));
    ASSERT_FALSE(deductions.isEmpty());
    // The start was left empty, so the literal shows the default date, while the end is the date
    // from the form, written as year, month, day.
    EXPECT_TRUE(deductions.first().contains(QLatin1String("BETWEEN '1900-01-01' AND '2026-11-11'")));
    EXPECT_EQ(statementsLike(QStringLiteral("{BeginDate}")) + statementsLike(QStringLiteral("{EndDate}")), 0);

    // A period before every row: every period section has no object, each of
    // them has some over the whole range.
    seedEmptySections();
    // Taken from the section definitions, so a new period section is covered without a change
    // here. The set drops repeats when several period sections share a category.
    std::set<int> categories;
    for (const TxpIntegrationSection &s : IntegrationSections())
        if (s.QueryText().contains(QLatin1String("{BeginDate}")))
            categories.insert(s.Category);
    f.BeginDate->setDate(QDate(1901, 1, 1));
    f.EndDate->setDate(QDate(1901, 1, 2));
    const QStringList empty = run(f, categories);
    // A null date empties the field again, which opens the period downwards to 1900-01-01.
    f.BeginDate->setDate(QDate());
    f.EndDate->setDate(QDate(2030, 12, 31));
    const QStringList full = run(f, categories);
    int periodSections = 0;
    for (const TxpIntegrationSection &s : IntegrationSections()) {
        if (!s.QueryText().contains(QLatin1String("{BeginDate}")))
            continue;
        ++periodSections;
        EXPECT_TRUE(objectsOf(empty, s.ObjType).isEmpty()) << s.Code.toStdString();
        EXPECT_FALSE(objectsOf(full, s.ObjType).isEmpty()) << s.Code.toStdString();
    }
    // Fixes how many sections use the period. It also keeps the loop above from passing with
    // nothing to check if the placeholder were renamed.
    EXPECT_EQ(periodSections, 21);
}

TEST_F(IntegrationExchange, PagesOfAHundredRowsInColumnOrder)
{
    TxpIntegrationExchangeForm f;
    startModel(f);
    m_statements.clear();
    boxes([&] {
        // The query counts downwards: g = 1 gives 100 and g = 100 gives 1. The ascending names
        // expected below can therefore come only from the sorting in the page query, not from the
        // order in which the rows were made. Exactly 100 rows fill one page to the brim, which is
        // the edge case of the paging.
        f.ExportSection(7990, QStringLiteral("SELECT 101 - g AS \"Идентификатор\", 'строка ' || (101 - g) AS \"Название\" "
                                             "FROM generate_series(1, 100) g;"),
                        {}, QStringLiteral("scratch"), QStringLiteral("Проба"), nullptr);
    });
    EXPECT_EQ(f.FModel->FSectionCount, 1);
    const QStringList &objects = f.FModel->FObjects.at(0);
    const QStringList heads = objects.filter(QRegularExpression(QStringLiteral("^<object ")));
    ASSERT_EQ(heads.size(), 100);
    for (int i = 0; i < 100; ++i) {
        // The running number follows the sorted order: the first object is 7990_80000001 and the
        // hundredth 7990_80000100.
        EXPECT_EQ(attr(heads.at(i), QStringLiteral("code")), QStringLiteral("7990_%1").arg(80000001 + i));
        EXPECT_EQ(attr(heads.at(i), QStringLiteral("name")), QString::number(i + 1));
    }
    EXPECT_EQ(statementsLike(QStringLiteral("SELECT * FROM tmp_svo ORDER BY 1,2 LIMIT 100 OFFSET 0")), 1);
    // A full page does not tell whether more rows follow, so a second page is read at offset 100.
    // It is empty and ends the section, and no page is asked for at offset 200.
    EXPECT_EQ(statementsLike(QStringLiteral("SELECT * FROM tmp_svo ORDER BY 1,2 LIMIT 100 OFFSET 100")), 1);
    EXPECT_EQ(statementsLike(QStringLiteral("OFFSET 200")), 0);
    // The ";" at the end is dropped before the statement is built.
    EXPECT_EQ(statementsLike(QStringLiteral("g; ")), 0);
    EXPECT_TRUE(shown(QStringLiteral("Ошибка")).isEmpty());
}

TEST_F(IntegrationExchange, PageReadAgainAfterAFailureWritesItsRowsOnce)
{
    FailingOnceForm f;
    startModel(f);
    m_statements.clear();
    boxes([&] {
        f.ExportSection(7991, QStringLiteral("SELECT g AS \"Идентификатор\" FROM generate_series(1, 100) g"), {},
                        QStringLiteral("scratch"), QStringLiteral("Проба"), nullptr);
    });
    // Without this the test would also pass if the failure had never been triggered.
    EXPECT_TRUE(f.Failed);
    EXPECT_TRUE(shown(QStringLiteral("Ошибка")).isEmpty());
    const QStringList heads = f.FModel->FObjects.at(0).filter(QRegularExpression(QStringLiteral("^<object ")));
    // The first attempt leaves 50 objects before it breaks off. They have to be withdrawn before
    // the page is read again, or the section would end up with 50 + 100 = 150.
    ASSERT_EQ(heads.size(), 100);
    QSet<QString> codes;
    for (int i = 0; i < 100; ++i) {
        codes.insert(attr(heads.at(i), QStringLiteral("code")));
        EXPECT_EQ(attr(heads.at(i), QStringLiteral("name")), QString::number(i + 1));
    }
    // The names alone would not show two objects under one code, so the codes are gathered in a
    // set, where repeats fall together.
    EXPECT_EQ(codes.size(), 100);
    EXPECT_TRUE(codes.contains(QStringLiteral("7991_80000100")));
    // A single-column section: the first object carries the section's comment once.
    EXPECT_EQ(f.FModel->FObjects.at(0).filter(QStringLiteral("<!-- 7991 Проба -->")).size(), 1);
    // The page was read twice: the attempt that failed and the one that succeeded. No message was
    // shown, so a failure that the repetition cures is not reported.
    EXPECT_EQ(statementsLike(QStringLiteral("LIMIT 100 OFFSET 0")), 2);
}

TEST_F(IntegrationExchange, FailingQueryIsReportedAndTheRunGoesOn)
{
    TxpIntegrationExchangeForm f;
    startModel(f);
    // The table does not exist, so the statement that creates the section's table fails, before
    // any page is read.
    const QString bad = QStringLiteral("SELECT x AS \"Идентификатор\" FROM no_such_table");
    boxes([&] {
        f.ExportSection(7992, bad, {}, QStringLiteral("broken"), QStringLiteral("Сломанный"), nullptr);
    }, 1);
    const QStringList reports = shown(QStringLiteral("Ошибка"));
    // The box may use either kind of line break. They are brought to one form so that the layout
    // of the report can be compared as a whole.
    ASSERT_EQ(reports.size(), 1);
    // The box frames the text with the program's lines; the text itself:
    const QString report = QString(reports.first()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QString head = QStringLiteral("Запрос для узла 'broken':\n\n") + bad + QStringLiteral("\n\nбыл выполнен с ошибкой:\n\n");
    ASSERT_TRUE(report.contains(head)) << report.toStdString();
    // What follows the head is the database's own message and then the closing sentence. The
    // message is checked by one part only, because the text around it is up to the database
    // driver.
    const QString rest = report.mid(report.indexOf(head) + head.size());
    EXPECT_TRUE(rest.contains(QLatin1String("relation \"no_such_table\" does not exist")));
    EXPECT_TRUE(rest.endsWith(QStringLiteral("\n\nНо попытки выполнить остальные запросы будут осуществлены."))) << rest.toStdString();
    // A failed section still counts. Its place in the model stays taken, and the next section is
    // therefore found at index 1.
    EXPECT_EQ(f.FModel->FSectionCount, 1);
    EXPECT_EQ(session(QStringLiteral("SELECT to_regclass('pg_temp.tmp_svo') IS NULL")), QStringLiteral("true"));

    boxes([&] {
        f.ExportSection(7993, QStringLiteral("SELECT 1 AS \"Идентификатор\""), {}, QStringLiteral("fine"),
                        QStringLiteral("Исправный"), nullptr);
    });
    EXPECT_EQ(f.FModel->FSectionCount, 2);
    EXPECT_EQ(f.FModel->FObjects.at(1).filter(QRegularExpression(QStringLiteral("^<object "))).size(), 1);
    // Still the one report from before: the list covers the whole test, so this shows that the
    // second section added none.
    EXPECT_EQ(shown(QStringLiteral("Ошибка")).size(), 1);
}

TEST_F(IntegrationExchange, PageThatKeepsFailingIsTriedThreeTimes)
{
    TxpIntegrationExchangeForm f;
    startModel(f);
    m_statements.clear();
    boxes([&] {
        // PostgreSQL has no order for the json type. Making the table succeeds, but each page
        // query sorts by the second column and fails. The error is thus certain to come back on
        // every attempt, unlike the one in the previous test.
        f.ExportSection(7994, QStringLiteral("SELECT 1 AS \"Идентификатор\", '{}'::json AS \"Данные\""), {},
                        QStringLiteral("jsonish"), QStringLiteral("Без порядка"), nullptr);
    }, 1);
    // The same page is tried three times. Only after the third failure is the error reported,
    // once.
    EXPECT_EQ(statementsLike(QStringLiteral("SELECT * FROM tmp_svo ORDER BY 1,2 LIMIT 100 OFFSET 0")), 3);
    const QStringList reports = shown(QStringLiteral("Ошибка"));
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports.first().contains(QStringLiteral("Запрос для узла 'jsonish':")));
    EXPECT_TRUE(reports.first().contains(QLatin1String("could not identify an ordering operator for type json")));
    EXPECT_EQ(f.FModel->FSectionCount, 1);
    // The definitions written before the pages stay.
    EXPECT_EQ(f.FModel->FAttrDefs.at(0).filter(QStringLiteral("<attrdef ")).size(), 2);
    EXPECT_EQ(session(QStringLiteral("SELECT to_regclass('pg_temp.tmp_svo') IS NULL")), QStringLiteral("true"));
}

TEST_F(IntegrationExchange, PhotosByTheCheckBoxAndTheServiceLoginLeftOut)
{
    // Two hexadecimal digits make one byte, so the photos are 299999 and 300000 bytes long: the
    // largest that is sent and the smallest that is not. The third person gets no photo, because
    // the CASE has no ELSE. He is entered as a teacher with cid -1, so that only his login can be
    // the reason for leaving him out.
    scalar(QStringLiteral(
        "INSERT INTO people (lastname, firstname, patronymic, login) VALUES ('Фотов', 'Малый', 'Петрович', 'photo_small'), "
        "('Фотов', 'Большой', 'Петрович', 'photo_big'), ('Служебный', 'Сервис', '', 'qdm');"
        "INSERT INTO xp_personal_file (mid, photo) SELECT mid, CASE login WHEN 'photo_small' THEN "
        "decode(repeat('ab', 299999), 'hex') WHEN 'photo_big' THEN decode(repeat('cd', 300000), 'hex') END "
        "FROM people WHERE login IN ('photo_small', 'photo_big', 'qdm');"
        "INSERT INTO teachers (mid, cid) SELECT mid, -1 FROM people WHERE login = 'qdm'"));
    const int small = scalar(QStringLiteral("SELECT mid FROM people WHERE login = 'photo_small'")).toInt();
    const int big = scalar(QStringLiteral("SELECT mid FROM people WHERE login = 'photo_big'")).toInt();
    const int service = scalar(QStringLiteral("SELECT mid FROM people WHERE login = 'qdm'")).toInt();
    TxpIntegrationExchangeForm f;
    f.show();
    // Maps a person's id, which is the object's name, to the photo. Attribute 60012 is the twelfth
    // name in the table of expected attributes. Reading it with at() throws if the attribute is
    // missing, so an object without it fails the test instead of being skipped.
    const auto photos = [](const QStringList &lines) {
        std::map<QString, QString> out;
        for (const ExportedObject &o : objectsOf(lines, 7045))
            out[o.Name] = o.Values.at(QStringLiteral("7045_60012"));
        return out;
    };
    const QStringList without = run(f, {1});
    const std::map<QString, QString> none = photos(without);
    // The loop below would pass on an empty map, so there have to be people in the file first.
    ASSERT_FALSE(none.empty());
    for (const auto &[name, value] : none)
        EXPECT_EQ(value, QStringLiteral("\x01null")) << name.toStdString();
    EXPECT_EQ(none.count(QString::number(service)), 0u);
    EXPECT_TRUE(objectsOf(without, 7004).size() > 0);
    for (const ExportedObject &o : objectsOf(without, 7004))
        EXPECT_NE(o.Values.at(QStringLiteral("7004_60002")), QString::number(service));
    // Only the staff category: its references to other categories stay, its own resolve.
    const QStringList defs = without.filter(QStringLiteral("<attrdef "));
    EXPECT_FALSE(defs.filter(QStringLiteral("classif=\"{#pod}\"")).isEmpty());
    EXPECT_FALSE(defs.filter(QStringLiteral("classif=\"{#dol}\"")).isEmpty());
    EXPECT_FALSE(defs.filter(QStringLiteral("classif=\"{#kv_mp}\"")).isEmpty());
    EXPECT_TRUE(defs.filter(QStringLiteral("{#all_people}")).isEmpty());
    EXPECT_FALSE(defs.filter(QStringLiteral("classif=\"#7045\"")).isEmpty());
    // Index 11 is the photo again. Its type differs from that of the other attributes even in a
    // run where all photos are null, so the definition does not depend on the check box.
    EXPECT_TRUE(attrDefs(without, 7045).at(11).contains(QLatin1String("attrtype=\"9\"")));

    // Go by the behaviour and not by the member's name: checked means that photos are sent, and
    // unchecked, the opening state, means that they are null.
    f.cbWithoutPhoto->setChecked(true);
    const std::map<QString, QString> with = photos(run(f, {1}));
    // A photo is written as the Base64 text of its bytes. The expected one is rebuilt from the
    // same repeated byte that the seed used.
    EXPECT_EQ(with.at(QString::number(small)), QString::fromLatin1(QByteArray(299999, char(0xab)).toBase64()));
    EXPECT_EQ(with.at(QString::number(big)), QStringLiteral("\x01null"));

    // The one photo token outside the literals is replaced.
    const QString text = f.PhotoQuery(QStringLiteral("SELECT %s AS \"Фотография\" FROM t WHERE a LIKE '%sa%' AND b = '%s'"));
    // The first %s stands as a column and is replaced by the size-limited expression. The two
    // others lie between quotation marks, where '%sa%' is a search pattern and '%s' a plain text,
    // and both come out unchanged. The comparison is exact, down to the two spaces before AS.
    EXPECT_EQ(text, QStringLiteral("SELECT case when length(pf.photo)<300000 then pf.photo else null end::bytea  AS "
                                   "\"Фотография\" FROM t WHERE a LIKE '%sa%' AND b = '%s'"));
}

// A learner typed in through the learner forms has the birth date in the
// personal file only: that is the one sent.
TEST_F(IntegrationExchange, TheBirthDateSentIsThePersonalFiles)
{
    // Both rows are made in one statement, which hands the new id from the person to the personal
    // file and then returns it. The person's own row gets no birth date. The date is 5 March 2004,
    // with a day and a month that differ, so an exchange of the two shows in the result.
    const int mid = scalar(QStringLiteral(
                               "WITH p AS (INSERT INTO people (lastname, firstname, patronymic, login) VALUES ('Датов', "
                               "'Иван', 'Петрович', 'birth_pf') RETURNING mid) INSERT INTO xp_personal_file (mid, birthday) "
                               "SELECT mid, '2004-03-05' FROM p RETURNING mid"))
                        .toInt();
    TxpIntegrationExchangeForm f;
    f.show();
    // Stays null when the person is not in the file, so a missing object fails the comparison just
    // as a wrong date does.
    QString sent;
    for (const ExportedObject &o : objectsOf(run(f, {1}), 7045))
        if (o.Name == QString::number(mid))
            sent = o.Values.at(QStringLiteral("7045_60009"));
    // Year, day, month, as the outside system reads it.
    EXPECT_EQ(sent, QStringLiteral("2004-05-03"));
}

TEST_F(IntegrationExchange, IndicatorsWithoutAPortalLeaveEmptyTables)
{
    TxpIntegrationExchangeForm f;
    f.show();
    const QStringList lines = run(f, {7});
    EXPECT_TRUE(shown(QStringLiteral("Ошибка")).isEmpty());
    EXPECT_TRUE(f.FIndicatorsAuth.isEmpty());
    // The query would fail if the tables did not exist, so a result of 0 proves two things: both
    // were made although the portal could not be reached, and both are empty.
    EXPECT_EQ(session(QStringLiteral("SELECT (SELECT count(*) FROM tmp_indicators_high) + (SELECT count(*) FROM tmp_indicators_middle)")),
              QStringLiteral("0"));
    EXPECT_EQ(objectsOf(lines, 7034).size(), 1);
    // The section is written with its eight definitions although it has no rows. A missing portal
    // thus empties the section but does not remove it from the file.
    EXPECT_EQ(attrDefs(lines, 7134).size(), 8);
    EXPECT_TRUE(objectsOf(lines, 7134).isEmpty());
}

TEST_F(IntegrationExchange, IndicatorsFromTheLocalPortal)
{
    PortalStub portal;
    // Has to come after the fixture's SetUp(), which points the program at a closed port, and
    // before the run.
    xp::SetPortalHttpPort(quint16(portal.port()));
    // Taken from the database, so that the portal's answer names a speciality the program knows.
    const QString mpid = scalar(QStringLiteral("SELECT min(mpid) FROM militaryprofession"));
    // One speciality with a different result in nearly every field. The value -1 is the special
    // case of the test: it comes out as the text "не учитывается" in attribute 60003, not as a
    // number.
    portal.High = "[{\"mpid\":" + mpid.toLatin1() + ",\"name\":\"Связь\",\"ege_result\":-1,\"eioc_result\":4,"
                  "\"teachers_result\":5,\"workers_result\":6,\"students_result\":7,\"vsoko_result\":8,"
                  "\"statistic\":{\"min\":1,\"max\":9,\"average\":5}}]";
    portal.Middle = "[]";
    TxpIntegrationExchangeForm f;
    f.show();
    const QStringList lines = run(f, {7});
    EXPECT_TRUE(shown(QStringLiteral("Ошибка")).isEmpty());
    // One request for the token and one for each dashboard. A fourth would mean that the token was
    // fetched again or a dashboard was asked twice.
    ASSERT_EQ(portal.Requests.size(), 3) << portal.Requests.join(u',').toStdString();
    EXPECT_TRUE(portal.Requests.at(0).startsWith(QStringLiteral("POST /wxe/api/v1.0/")));
    EXPECT_TRUE(portal.Requests.at(0).endsWith(QStringLiteral("/token?")));
    // The token takes the place of the user name and the word "empty" that of the password, joined
    // by a colon as HTTP basic authentication requires. The form keeps the Base64 part without the
    // word "Basic".
    const QByteArray basic = "Basic " + QByteArray("tok-42:empty").toBase64();
    EXPECT_EQ(portal.Authorizations.at(1), basic);
    EXPECT_EQ(portal.Authorizations.at(2), basic);
    EXPECT_EQ(f.FIndicatorsAuth, QString::fromLatin1(QByteArray("tok-42:empty").toBase64()));
    const QList<ExportedObject> details = objectsOf(lines, 7134);
    ASSERT_EQ(details.size(), 1);
    EXPECT_EQ(details.first().Name, mpid);
    EXPECT_EQ(details.first().Values.at(QStringLiteral("7134_60003")), QStringLiteral("не учитывается"));
    // The eighth attribute of the section, the total.
    EXPECT_EQ(details.first().Values.at(QStringLiteral("7134_60008")), QStringLiteral("5"));
}

TEST_F(IntegrationExchange, SavingThatFailsLeavesTheLogRowOpen)
{
    // The parent folders do not exist, so the file cannot be created, and the failure comes only
    // after the sections have been exported.
    m_answer = m_dir.filePath(QStringLiteral("missing/folder/exchange.xml"));
    const int lastId = scalar(QStringLiteral("SELECT coalesce(max(id), 0) FROM external_exchange_log")).toInt();
    TxpIntegrationExchangeForm f;
    f.show();
    check(f, {11});
    // Calls the button directly and not through run(), which would go on to read m_file, a file
    // this test never writes.
    boxes([&f] { f.btnCreate->click(); });
    EXPECT_EQ(f.FModel, nullptr);
    EXPECT_TRUE(shown(QStringLiteral("Информация")).isEmpty());
    // The failure may be shown as a message box or through the recorded dialogs, so both are
    // counted together: the user has to see exactly one message.
    EXPECT_EQ(m_boxes.size() + m_dialogs.calls().size(), 1) << m_boxes.join(u'\n').toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT completed || '|' || coalesce(hash, '-') FROM external_exchange_log WHERE id > %1")
                         .arg(lastId)),
              QStringLiteral("false|-"));
    // The progress window has to be gone after a failure too. Not even a hidden one may remain,
    // since the check does not ask whether it is visible.
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TxpFindIndicatorForm *>(w), nullptr);
}

// The standards' form stores a standard's level in program_level only: the
// standards, specialities and demands take their level's name and length of
// study from it.
TEST_F(IntegrationExchange, TheLevelOfAStandardComesFromItsProgramLevel)
{
    // With the other column emptied, a level in the file can only have come from program_level.
    scalar(QStringLiteral("UPDATE edu_direction SET ps_id = NULL"));
    // Makes sure that the demo data has standards whose level can be found this way. Otherwise the
    // cases below would fail for want of data and not because of the export.
    ASSERT_EQ(scalar(QStringLiteral("SELECT count(*) FROM edu_direction e JOIN preparation_structure ps ON ps.ps_id = e.program_level "
                                    "WHERE ps.name IS NOT NULL AND ps.period_year IS NOT NULL")).toInt() > 0,
              true);
    TxpIntegrationExchangeForm f;
    f.show();
    f.EndDate->setDate(QDate(2030, 12, 31));
    const QStringList lines = run(f, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    ASSERT_FALSE(lines.isEmpty());
    ASSERT_TRUE(shown(QStringLiteral("Ошибка")).isEmpty());
    // The demo's levels: the specialist level (5 years) of standard 1 and
    // its speciality and demand, the adjunct level (3 years) of standard 4.
    const struct
    {
        // The section's code and not its number, so the table stays readable and the object type
        // is looked up in the loop.
        const char *Section;
        // The attribute number within the section: 60012 is the twelfth name of "fgos", the level,
        // while 60005 of "kv_mp" and 60010 of "kv_treb" are the lengths of study.
        int Attribute;
        // The object's name, that is, the value of the section's first column.
        const char *Key;
        const char *Expected;
    } cases[] = {
        {"fgos", 60012, "1", "Высшее образование — специалитет"},
        {"fgos", 60012, "4", "Подготовка научно-педагогических кадров в адъюнктуре"},
        {"kv_mp", 60005, "1", "5"},
        {"kv_mp", 60005, "4", "3"},
        {"kv_treb", 60010, "1", "5"},
        {"kv_treb", 60010, "4", "3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Section) + " " + c.Key);
        const TxpIntegrationSection *section = FindIntegrationSection(QString::fromLatin1(c.Section));
        ASSERT_NE(section, nullptr);
        const QString code = QStringLiteral("%1_%2").arg(section->ObjType).arg(c.Attribute);
        // If the object is not found, the failure shows this text in place of an empty value,
        // which tells a missing object from an empty attribute.
        QString value = QStringLiteral("<нет объекта>");
        for (const ExportedObject &o : objectsOf(lines, section->ObjType))
            if (o.Name == QString::fromLatin1(c.Key))
                value = o.Values.at(code);
        EXPECT_EQ(value, QString::fromUtf8(c.Expected));
    }
}

// The weeks editor leaves a week on its own variant and puts its term week on
// another: the timetable and the teachers' load are the term week's lessons.
TEST_F(IntegrationExchange, TimetableAndLoadTakeTheTermWeeksVariant)
{
    // Used twice: before the insertion, to remove what an aborted run may have left, and on
    // leaving the test. The lesson and the weeks go before the variants they refer to. The fixed
    // ids are high, to stay clear of the demo data.
    const QString cleanup = QStringLiteral(
        "DELETE FROM qdm_schedule WHERE sheid = 990051; DELETE FROM term_weeks WHERE week_id = 990041; "
        "DELETE FROM qdm_weeks WHERE week_id = 990041; DELETE FROM qdm_schedule_variants WHERE sh_var_id IN (990031, 990032);");
    // An empty error text means that the script went through. The week itself gets variant 990031
    // and its term week 990032, and the lesson exists on 990032 alone. An export that followed the
    // week's own variant would therefore find no lesson. Day 3 of the week that begins on Monday,
    // 5 March 2029, is 7 March.
    ASSERT_EQ(db().errorOf(cleanup
                           + QStringLiteral(
                                 "INSERT INTO qdm_schedule_variants (sh_var_id, name, s_year_id) SELECT v, n, "
                                 "(SELECT min(xp_key) FROM school_year) FROM (VALUES (990031, 'Неделя'), (990032, 'Период')) x(v, n); "
                                 "INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date, sh_var_id) VALUES "
                                 "(990041, 'Выезд', '2029-03-05', '2029-03-11', 990031); "
                                 "INSERT INTO term_weeks (week_id, trmid, sh_var_id) SELECT 990041, min(trmid), 990032 FROM terms; "
                                 "INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, teacher_mid, "
                                 "pair_type_id, hours, title) SELECT 990051, 990032, 3, (SELECT min(lid) FROM periods), "
                                 "(SELECT min(gid) FROM groupname), (SELECT min(cid) FROM courses), ARRAY[%1], 1, 2, 'Марш';")
                                 .arg(m_mid)),
              QString());
    // Created before the form and so destroyed after it. It also cleans up when an assertion ends
    // the test early.
    const xp::testing::SqlOnExit drop{db(), cleanup};

    TxpIntegrationExchangeForm f;
    f.show();
    // The period covers just this week, so the lists below can be compared whole and not searched
    // for one entry.
    f.BeginDate->setDate(QDate(2029, 3, 5));
    f.EndDate->setDate(QDate(2029, 3, 11));
    const QStringList lines = run(f, {10});
    QStringList lessons;
    for (const ExportedObject &o : objectsOf(lines, 7040))
        lessons << o.Name + u'|' + o.Values.at(QStringLiteral("7040_60011"));
    // Wednesday of that week, year-day-month.
    EXPECT_EQ(lessons, QStringList{QStringLiteral("2029-07-03|Марш")});
    QStringList load;
    for (const ExportedObject &o : objectsOf(lines, 7041))
        load << o.Name + u'|' + o.Values.at(QStringLiteral("7041_60006"));
    // The teacher's load is the 2 hours of that one lesson.
    EXPECT_EQ(load, QStringList{QString::number(m_mid) + QStringLiteral("|2")});
}

TEST_F(IntegrationExchange, EverySectionWritesItsTabledDefinitionsAndNames)
{
    ASSERT_EQ(IntegrationSections().size(), 49);
    // Both counts have to agree before the loop starts. The loop runs over the table of names, so
    // a section missing from that table would otherwise go unchecked.
    ASSERT_EQ(expectedAttributes().size(), 49u);
    seedEmptySections();
    TxpIntegrationExchangeForm f;
    f.show();
    f.EndDate->setDate(QDate(2030, 12, 31));
    PortalStub portal;
    xp::SetPortalHttpPort(quint16(portal.port()));
    const QString mpid = scalar(QStringLiteral("SELECT min(mpid) FROM militaryprofession"));
    // Here the "college" list is filled and the "stats" list is empty, the reverse of the test on
    // the local portal, so the two tests together cover both sources of the section.
    portal.Middle = "[{\"mpid\":" + mpid.toLatin1() + ",\"name\":\"Связь\",\"eioc_result\":4,\"students_result\":7,"
                    "\"workers_result\":6,\"vsoko_result\":8,\"statistic\":{\"min\":1,\"max\":9,\"average\":5}}]";
    portal.High = "[]";
    const QStringList lines = run(f, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    ASSERT_FALSE(lines.isEmpty());
    ASSERT_TRUE(shown(QStringLiteral("Ошибка")).isEmpty());

    for (const auto &[code, names] : expectedAttributes()) {
        SCOPED_TRACE(fromU(code).toStdString());
        const TxpIntegrationSection *s = FindIntegrationSection(fromU(code));
        ASSERT_NE(s, nullptr);
        const QStringList defs = attrDefs(lines, s->ObjType);
        // Stops on a wrong count, because the loop below takes the definitions by index.
        ASSERT_EQ(defs.size(), qsizetype(names.size()));
        // Static, because the reference below may be bound to it and has to find an object that
        // stays alive.
        static const std::map<QString, QString> none;
        const auto tabled = expectedClassifiers().find(fromU(code));
        const std::map<QString, QString> &classifiers = tabled == expectedClassifiers().end() ? none : tabled->second;
        for (size_t i = 0; i < names.size(); ++i) {
            const QString &line = defs.at(qsizetype(i));
            EXPECT_EQ(attr(line, QStringLiteral("name")), fromU(names[i]));
            EXPECT_EQ(attr(line, QStringLiteral("code")), QStringLiteral("%1_%2").arg(s->ObjType).arg(60001 + int(i)));
            const auto c = classifiers.find(fromU(names[i]));
            if (c != classifiers.end()) {
                EXPECT_EQ(attr(line, QStringLiteral("attrtype")), QStringLiteral("3")) << line.toStdString();
                QString expected = c->second;
                // Cuts "{#pod}" to "pod", which is a section, so the expected text becomes "#" and
                // its object type. A numeric classifier such as "101801" is cut to "180", which
                // names no section, and it keeps its value.
                if (const TxpIntegrationSection *target = FindIntegrationSection(expected.mid(2).chopped(1)))
                    expected = QStringLiteral("#%1").arg(target->ObjType);
                EXPECT_EQ(attr(line, QStringLiteral("classif")), expected);
            } else if (!(s->Code == QLatin1String("all_people") && i == 11)) {
                EXPECT_EQ(attr(line, QStringLiteral("attrtype")), QStringLiteral("6")) << line.toStdString();
            }
        }
        const QList<ExportedObject> objects = objectsOf(lines, s->ObjType);
        EXPECT_FALSE(objects.isEmpty());
        for (const ExportedObject &o : objects) {
            const QString first = o.Values.at(QStringLiteral("%1_60001").arg(s->ObjType));
            // The object's name repeats its first attribute. An object cannot go without a name,
            // so a null there is written as the word NULL.
            EXPECT_EQ(o.Name, first == QStringLiteral("\x01null") ? QStringLiteral("NULL") : first);
        }
        // Titled sections comment their object type, the three others do not.
        EXPECT_EQ(lines.contains(QStringLiteral("<!-- %1 -->").arg(s->Title)), s->HasTitle());
    }
    // Dates of the timetable as year-day-month.
    const QList<ExportedObject> lessons = objectsOf(lines, 7040);
    ASSERT_FALSE(lessons.isEmpty());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$")).match(lessons.first().Name).hasMatch());
    // Works out the earliest lesson independently of the export: date_trunc gives the Monday of
    // the week, and day 1 adds nothing to it, so day 3 is the Wednesday. The result is put into
    // the order year, day, month before the comparison.
    const QString lessonDate = scalar(QStringLiteral(
        "SELECT min(date_trunc('week', w.wstart_date)::date + s.day_of_week - 1) FROM qdm_schedule s JOIN qdm_weeks w ON w.sh_var_id = s.sh_var_id"));
    EXPECT_EQ(lessons.first().Name, QDate::fromString(lessonDate, Qt::ISODate).toString(QStringLiteral("yyyy-dd-MM")));
    // The fifth attribute of a room refers to its building, and the third attribute of a building
    // to its type, so the three sections form a chain from 7044 through 7043 to 7042.
    EXPECT_EQ(attrDefs(lines, 7044).at(4).contains(QLatin1String("classif=\"#7043\"")), true);
    EXPECT_TRUE(attrDefs(lines, 7043).at(2).contains(QLatin1String("classif=\"#7042\"")));
    for (const int plain : {7046, 7042})
        for (const QString &d : attrDefs(lines, plain))
            EXPECT_TRUE(d.contains(QLatin1String("attrtype=\"6\""))) << d.toStdString();
}

} // namespace
