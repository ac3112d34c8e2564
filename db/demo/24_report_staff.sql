-- The reports on the permanent staff: further-training and retraining
-- courses of the staff in this and the last year, movements of the staff in
-- the autumn, the staff number of the list, and working people whose
-- personal file has no post yet. The logins name people of the staff (a
-- learner may share one).
INSERT INTO options (name, value) VALUES ('statperson', convert_to('45 чел.', 'UTF8'))
  ON CONFLICT (name) DO NOTHING;

INSERT INTO xp_teacher_edu (xp_key, mid, dateedubegin, dateedu, name, "Type", program, ou, form, docname, docnum, docdate,
                            inctraining, profretraining, program_type)
SELECT v.k, p.mid, v.b::date, v.e::date, v.school, v.kind, v.program, v.ou, 'Очная', v.doc, v.num, v.e::date, v.inc,
       v.prof, v.ptype
  FROM (VALUES
    (49001, 'lebedev', '2026-10-05', '2026-10-23', 'Военная академия связи', 'Курсы повышения квалификации',
     'Тактика подразделений связи', 0, 'Удостоверение о повышении квалификации', 'ПК-2026-0411', -1, 0,
     'Программа повышения квалификации'),
    (49002, 'fedorov', '2026-10-12', '2026-10-30', 'Военный институт связи', 'Стажировка',
     'Методика физической подготовки', -1, 'Удостоверение о повышении квалификации', 'ПК-2026-0452', -1, 0,
     'Программа стажировки'),
    (49003, 'nikitina', '2026-03-02', '2026-11-06', 'Институт профессиональной переподготовки',
     'Профессиональная переподготовка', 'Информационные системы и технологии', 0,
     'Диплом о профессиональной переподготовке', 'ПП-2026-0078', 0, -1, 'Программа профессиональной переподготовки'),
    (49004, 'morozov', '2026-02-09', '2026-02-27', 'Военная академия связи', 'Курсы повышения квалификации',
     'Управление образовательной организацией', 0, 'Удостоверение о повышении квалификации', 'ПК-2026-0093', -1, 0,
     'Программа повышения квалификации'),
    (49005, 'titov', '2025-04-07', '2025-04-25', 'Военный институт связи', 'Курсы повышения квалификации',
     'Электронная информационно-образовательная среда', -1, 'Удостоверение о повышении квалификации', 'ПК-2025-0217',
     -1, 0, 'Программа повышения квалификации'),
    (49006, 'krylova', '2025-09-01', '2025-12-19', 'Институт профессиональной переподготовки',
     'Профессиональная переподготовка', 'Управление персоналом', 0, 'Диплом о профессиональной переподготовке',
     'ПП-2025-0155', 0, -1, 'Программа профессиональной переподготовки')
  ) v(k, login, b, e, school, kind, program, ou, doc, num, inc, prof, ptype)
  JOIN people p ON p.login = v.login AND EXISTS (SELECT 1 FROM vw_staff s WHERE s.mid = p.mid);

-- Movements of the staff this autumn, as the service records keep them.
INSERT INTO c_fire_reason (id, code, shortname, name)
VALUES (49011, '51-2-а', 'По истечении срока контракта', 'В связи с истечением срока контракта');
INSERT INTO xp_teacher_stag (xp_key, mid, name, osnovanie, datebeginstag, dateendstag, post, structpodr, fire_reason, sdid,
                             positionid)
SELECT v.k, p.mid, 'Военный институт связи', v.basis, v.b::date, v.e::date, v.post, v.unit, v.reason, v.sdid, v.pos
  FROM (VALUES
    (49021, 'fedorov', 'Приказ начальника института № 318', '2026-10-12', NULL, 'Преподаватель',
     'Цикл физической подготовки', 0, 4 | 536870912, 10),
    (49022, 'lebedev', 'Приказ начальника института № 325', '2026-10-19', NULL, 'Преподаватель',
     'Кафедра тактики и общевойсковой подготовки', 0, 1 | 536870912, 10),
    (49023, 'saveleva', 'Приказ начальника института № 331', '2026-10-30', NULL, 'Старший инженер',
     'Отдел планирования учебного процесса', 0, 2 | 268435456, 4)
  ) v(k, login, basis, b, e, post, unit, reason, sdid, pos)
  JOIN people p ON p.login = v.login AND EXISTS (SELECT 1 FROM vw_staff s WHERE s.mid = p.mid);

-- Working people of the staff whose personal file is made but who hold no
-- post of the staff list yet.
INSERT INTO people (mid, lastname, firstname, patronymic, birthdate, login, password, information, address) VALUES
  (49031, 'Тихонов', 'Артём', 'Валерьевич', '1988-05-14', 'tikhonov', NULL, '', ''),
  (49032, 'Яковлева', 'Светлана', 'Игоревна', '1992-08-30', 'yakovleva', NULL, '', '');
INSERT INTO xp_personal_file (mid, workstatus, perstype, sex, birthday, number)
VALUES (49031, 'Работает', 'Военнослужащие', 'мужской', '1988-05-14', 'Ж-204518'),
       (49032, 'Работает', 'Гражданский персонал', 'женский', '1992-08-30', 'А-0031');
