#pragma once

// The week the import tests read into.
// One week (Monday 1 September 2025), two periods, the groups А-11 and А-12.
// Monday 1st period of А-11: a lesson with a control entry of a main-staff
// teacher and a grade; Monday 2nd period: an exam sheet only; Tuesday 1st
// period of А-11: two plain lessons; А-12 empty. Rooms 301 and 112 active,
// 215 not; the room 5 of the facility "УК-1".
inline const char *const ApplyFixture =
    "INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (9001, '2025-2026', '2025-09-01', '2026-07-31');"
    "INSERT INTO terms (trmid, title, year, term_begin, term_end) VALUES (9011, 'Осенний', 9001, '01.09.2025', '31.01.2026');"
    "INSERT INTO periods (lid, name, short_name, s_year_id, starttime, stoptime, status) VALUES"
    " (9021, '1 пара', '1п', 9001, 540, 630, 1), (9022, '2 пара', '2п', 9001, 640, 730, 1);"
    "INSERT INTO faculty (idfaculty, faculty, state) VALUES (9031, 'Факультет управления', 'Действующий');"
    "INSERT INTO educationyears (eyid, name, number) VALUES (9041, '1 курс', 1);"
    "INSERT INTO groupname (gid, name, year, idfaculty, owner_gid, cid) VALUES"
    " (9051, 'А-11', 1, 9031, 0, -1), (9052, 'А-12', 1, 9031, 0, -1);"
    "INSERT INTO group_history (gid, school_year, name, year, liter) VALUES (9051, 9001, 'А-11', 1, 'А'), (9052, 9001, 'А-12', 1, 'А');"
    "INSERT INTO qdm_schedule_variants (sh_var_id, sh_var_name, s_year_id) VALUES (9061, 'Основное расписание', 9001);"
    "INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date, sh_var_id) VALUES"
    " (9071, '1 неделя', '2025-09-01', '2025-09-07', 9061);"
    "INSERT INTO term_weeks (week_id, trmid, sh_var_id) VALUES (9071, 9011, 9061);"
    "INSERT INTO courses (cid, title, alias, course_index, status, _idcathedra) VALUES"
    " (9081, 'Тактика', 'ТАК', 'ОП.01', 0, 9131), (9082, 'История России', 'ИР', 'ОП.02', 0, NULL),"
    " (9083, 'Тактика старая', 'ТАКС', 'ОП.99', 1, NULL);"
    "INSERT INTO training_facilites_objects (tfoid, short_title) VALUES (9095, 'УК-1');"
    "INSERT INTO rooms (rid, name, short_name, status, tfoid) VALUES (9091, 'Лекционная', '301', 1, NULL),"
    " (9092, 'Класс', '112', 1, NULL), (9093, 'Класс', '215', 0, NULL), (9094, 'Класс', '5', 1, 9095);"
    "INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (9101, 'Кузнецов', 'Олег', 'Сергеевич'),"
    " (9102, 'Ершова', 'Галина', 'Павловна'), (9103, 'Морозов', 'Виктор', 'Николаевич');"
    "INSERT INTO xp_personal_file (mid, workstatus) VALUES (9101, 'Работает'), (9102, 'Работает'), (9103, 'Уволен');"
    "INSERT INTO teachers (mid, cid) VALUES (9101, 9081), (9102, 9082), (9103, 9081);"
    "INSERT INTO eventtools (typeid, alias, typename) VALUES (9111, 'ПЗ', 'Практическое занятие'), (9112, 'Л', 'Лекция');"
    "INSERT INTO cathedras (idcathedra, cathedra, \"ShortName\") VALUES (9131, 'Кафедра тактики', 'КТ');"
    "INSERT INTO positions (pid, name, is_teacher) VALUES (9141, 'Преподаватель', true);"
    "INSERT INTO cathedra_personnel (cid, positionid, mid) VALUES (9131, 9141, 9101);"
    "INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, teacher_mid, rid, hours, xp_part,"
    " pair_type_id, st_state_id) VALUES"
    " (9201, 9061, 1, 9021, 9051, 9081, ARRAY[9101], ARRAY[9091], 2, 0, 9111, 1),"
    " (9202, 9061, 1, 9022, 9051, 9082, ARRAY[9102], ARRAY[9092], 2, 0, 9111, 1),"
    " (9203, 9061, 2, 9021, 9051, 9082, ARRAY[9102], ARRAY[9092], 2, 0, 9111, 1),"
    " (9204, 9061, 2, 9021, 9051, 9081, ARRAY[9101], ARRAY[9091], 2, 0, 9111, 1);"
    "INSERT INTO qdm_sh_grades (sheid, student_mid, grade) VALUES (9201, 9103, '5');"
    "INSERT INTO f_stdyctrlgraph (sheid, f_people_tchr, \"date\", f_groupname, f_courses) VALUES"
    " (9201, 9101, '2025-09-01', 9051, 9081);"
    "INSERT INTO journalcertification (jcid, f_qdm_schedule) VALUES (9301, 9202);";
