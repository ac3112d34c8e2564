#pragma once

// The institution of the cabinet's tests: a user on the staff of one
// cathedra and in a permission group covering a second; a school year of
// 2024-2025 with an autumn term from a Wednesday to the January after, its
// first week and the week over the new year; lessons of the cathedra's
// teachers; a current school year (begun 30 days ago) with today between its
// two terms and one not begun yet.

namespace cathedra_cabinet_test {

inline const char *const Fixture =
    "INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES"
    " (96003, '2024-2025', '2024-09-01', '2025-07-31'),"
    " (96004, 'Текущий год', current_date - 30, current_date + 300),"
    " (96005, 'Будущий год', current_date + 400, current_date + 700),"
    " (96006, '2023-2024', '2023-09-01', '2024-07-31');"
    "INSERT INTO terms (trmid, title, year, term_begin, term_end) VALUES"
    " (96013, 'Осенний семестр', 96003, '04.09.2024', '15.01.2025'),"
    " (96014, 'Весенний семестр', 96003, '03.02.2025', '30.06.2025'),"
    " (96015, 'Первый период', 96004, to_char(current_date - 30, 'DD.MM.YYYY'), to_char(current_date - 5, 'DD.MM.YYYY')),"
    " (96016, 'Второй период', 96004, to_char(current_date + 5, 'DD.MM.YYYY'), to_char(current_date + 100, 'DD.MM.YYYY'));"
    "INSERT INTO periods (lid, name, s_year_id, starttime, stoptime, status, dopstatus) VALUES"
    " (96021, '1 пара', 96003, 540, 630, 1, 0), (96023, '3 пара', 96003, 740, 830, 1, 0),"
    " (96022, '2 пара', 96003, 640, 730, 1, 0), (96024, 'Самоподготовка', 96003, 1020, 1200, 0, 1);"
    "INSERT INTO qdm_schedule_variants (sh_var_id, sh_var_name, s_year_id) VALUES (96041, 'Неделя 1', 96003),"
    " (96042, 'Новогодняя неделя', 96003);"
    "INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date, sh_var_id) VALUES"
    " (96031, '1 неделя', '2024-09-02', '2024-09-07', 96041), (96032, '18 неделя', '2024-12-30', '2025-01-04', 96042);"
    "INSERT INTO term_weeks (week_id, trmid, num) VALUES (96031, 96013, 1), (96032, 96013, 18);"
    "INSERT INTO cathedras (idcathedra, cathedra) VALUES (96051, 'Кафедра связи'), (96052, 'Кафедра автоматики'),"
    " (96053, 'Кафедра тактики');"
    "INSERT INTO xp_access_rasdel (xp_key, name, parent) VALUES (96061, 'Режимы', 0),"
    " (96062, 'Личный кабинет начальника кафедры', 96061);"
    "INSERT INTO permission_groups (pmid, name, sdid) VALUES (96071, 'Начальники кафедр', ARRAY[96052 | 536870912, 96051 | 536870912]),"
    " (96072, 'Наблюдатели', ARRAY[96053 | 536870912, 96051 | 536870912]);"
    "INSERT INTO xp_access (role, rasdel, value) VALUES (96071, 96062, 'Полный'), (96072, 96062, 'Чтение');"
    "INSERT INTO permission2mid (pmid, mid) VALUES (96071, 96101), (96072, 96101);"
    "INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (96101, 'Иванов', 'Иван', 'Иванович'),"
    " (96102, 'Петров', 'Пётр', 'Петрович'), (96103, 'Сидоров', 'Семён', 'Семёнович'),"
    " (96104, 'Кузнецов', 'Кирилл', 'Андреевич');"
    "INSERT INTO teachers (mid, cid) VALUES (96101, 96051), (96102, 96051), (96103, 96051), (96104, 96052);"
    "INSERT INTO xp_personal_file (mid, workstatus) VALUES (96101, 'Работает'), (96102, 'Работает'),"
    " (96103, 'Уволен'), (96104, 'Работает');"
    "INSERT INTO cathedra_personnel (cid, mid) VALUES (96051, 96101), (96051, 96102), (96051, 96103), (96052, 96104);"
    "INSERT INTO meta_course (id, name, code, shortname) VALUES (96121, 'Радиосвязь', 'РС-01', 'Радиосв.');"
    "INSERT INTO courses (cid, title, alias, course_index, meta_course) VALUES"
    " (96111, 'Радиосвязь', 'РС', 'Б1.О.05', 96121), (96112, 'Тактика', '', 'Б1.О.07', NULL);"
    "INSERT INTO course2cathedra (cid, cathedraid) VALUES (96111, 96051), (96112, 96052);"
    "INSERT INTO eventtools (typeid, alias, typename) VALUES (96131, 'Л', 'Лекция'), (96132, 'ЛР', 'Лабораторная работа'),"
    " (96133, 'ЭКЗ', 'Экзамен'), (96134, 'ПЗ', 'Практическое занятие');"
    "INSERT INTO rooms (rid, name, short_name) VALUES (96141, 'Аудитория 101', '101'), (96142, 'Класс связи', '');"
    "INSERT INTO faculty (idfaculty, faculty, state) VALUES (96151, 'Факультет связи', NULL),"
    " (96152, 'Инженерный факультет', 'Действующий'), (96153, 'Старый факультет', 'Архив');"
    "INSERT INTO groupname (gid, cid, name, year, owner_gid, idfaculty) VALUES (96161, -1, 'С-11', 1, 0, 96151),"
    " (96162, -1, 'С-12', 1, 0, 96151), (96163, -1, 'И-21', 2, 0, 96152);"
    "INSERT INTO group_history (gid, school_year, name, year) VALUES (96161, 96003, 'С-11', 1),"
    " (96162, 96003, 'С-12', 1), (96163, 96003, 'И-21', 2);"
    "INSERT INTO organizations (oid, cid, title_index, title) VALUES (96171, 96111, '1.1', 'Основы радиосвязи');"
    "INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, extra_periods, gid, cid, teacher_mid, rid,"
    " pair_type_id, st_state_id, idcathedra, lesson_num, f_organizations) VALUES"
    " (96201, 96041, 1, 96021, NULL, 96161, 96111, '{96101}', '{96141}', 96131, NULL, NULL, 1, 96171),"
    " (96202, 96041, 1, 96021, NULL, 96162, 96111, '{96101}', '{96142}', 96132, 1, NULL, 0, NULL),"
    " (96203, 96041, 1, 96022, NULL, 96161, 96111, '{96101}', '{96141,96142}', 96134, NULL, NULL, 0, NULL),"
    " (96204, 96041, 2, 96023, NULL, 96163, 96112, '{96102}', '{96141}', 96131, NULL, NULL, 0, NULL),"
    " (96205, 96041, 2, 96021, NULL, 96161, 96111, '{96102}', '{96141}', 96134, NULL, NULL, 0, NULL),"
    " (96206, 96041, 3, 96021, '{96022}', 96161, 96111, '{96102}', '{96141}', 96131, NULL, NULL, 2, 96171),"
    " (96207, 96041, 1, 96024, NULL, 96161, NULL, '{96101}', '{}', NULL, NULL, NULL, 0, NULL),"
    " (96208, 96041, 1, 96021, NULL, 96163, 96112, '{96104}', '{96141}', 96131, NULL, NULL, 0, NULL),"
    " (96209, 96042, 3, 96021, NULL, 96161, 96111, '{96101}', '{96141}', 96133, NULL, NULL, 0, NULL),"
    " (96210, 96041, 4, 96021, NULL, 96161, 96111, '{96103}', '{96141}', 96131, NULL, NULL, 0, NULL),"
    " (96211, 96041, 5, 96021, NULL, 96163, 96111, '{96104}', '{96141}', 96131, NULL, 96052, 0, NULL),"
    " (96212, 96041, 1, 96023, NULL, 96163, 96112, '{96102}', '{96141}', 96134, NULL, NULL, 0, NULL);"
    "INSERT INTO f_stdyctrlgraph (f_stdyctrlgraph, sheid, f_people_tchr, \"date\") VALUES (96301, 96201, 96101, '2024-09-02'),"
    " (96302, 96202, 96101, '2024-09-02');";

} // namespace cathedra_cabinet_test
