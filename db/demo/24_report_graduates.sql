-- The graduates of the last school year for the reports on the distribution
-- of graduates and the reviews from the troops: the graduating group 201 of
-- the radio-engineering speciality beside 101 and 102, where they were
-- assigned, the reviews their units sent (processed, not yet processed, one
-- missing, one of a graduate dismissed from the service); two cadets of 501
-- graduated early this autumn, their reviews not yet come; and the year
-- grades of the last school year of the cadets now on the second course.
INSERT INTO groupname (gid, name, year, idcathedra, f_militaryprofession, idfaculty, yeargraduation, liter,
                       ideducationlevel) VALUES
  (53001, '201', 5, 4, 2, 2, 2, '1', 1),
  (53002, '501', 5, 3, 30, 1, 3, '1', 1);
INSERT INTO people (mid, lastname, firstname, patronymic, birthdate) VALUES
  (53101, 'Афанасьев', 'Артём', 'Викторович', '2003-04-12'),
  (53102, 'Беляев', 'Никита', 'Сергеевич', '2003-08-30'),
  (53103, 'Воронин', 'Степан', 'Алексеевич', '2002-12-05'),
  (53104, 'Гусев', 'Максим', 'Павлович', '2003-02-17'),
  (53105, 'Демидов', 'Роман', 'Игоревич', '2003-06-21'),
  (53106, 'Ершов', 'Илья', 'Андреевич', '2003-10-09'),
  (53107, 'Жданов', 'Кирилл', 'Олегович', '2003-01-28'),
  (53108, 'Золотарёв', 'Михаил', 'Юрьевич', '2002-11-14');
INSERT INTO xp_personal_file (mid, workstatus, perstype, number, dist_militarybranch, dist_militaryregion, "Assignment")
VALUES
  (53101, 'Выпущен', 'Курсанты', 'К-53101', 1, 1, 'Командир взвода связи'),
  (53102, 'Выпущен', 'Курсанты', 'К-53102', 2, 3, 'Инженер радиотехнической службы'),
  (53103, 'Выпущен', 'Курсанты', 'К-53103', 1, 2, 'Командир радиовзвода'),
  (53104, 'Выпущен', 'Курсанты', 'К-53104', 3, 4, 'Инженер группы связи'),
  (53105, 'Выпущен', 'Курсанты', 'К-53105', 2, 3, 'Инженер радиотехнической службы'),
  (53106, 'Выпущен', 'Курсанты', 'К-53106', 1, 1, 'Командир взвода связи'),
  (53107, 'Выпущен', 'Курсанты', 'К-53107', 1, 1, 'Начальник станции'),
  (53108, 'Выпущен', 'Курсанты', 'К-53108', 4, 3, 'Инженер узла связи');
INSERT INTO groupuser_transfer (mid, cid, xp_status, xp_date, group_from, group_to, group_from_text, prikaz,
                                transfer_year, who, "when")
SELECT p.mid, -1, 4, CASE WHEN v.gid = 53002 THEN make_date(extract(year FROM y.begdate)::integer, 10, 30) ELSE y.enddate END,
       v.gid, 0, v.gtext || ' (5 курс)', v.prikaz, y.xp_key, a.mid, y.begdate
  FROM people p, people a, school_year y,
       (VALUES (53101, 53001, '201', '№ 214 от 30.06.2026', 2), (53102, 53001, '201', '№ 214 от 30.06.2026', 2),
               (53103, 53001, '201', '№ 214 от 30.06.2026', 2), (53104, 6, '101', '№ 214 от 30.06.2026', 2),
               (53105, 53001, '201', '№ 214 от 30.06.2026', 2), (53106, 21, '102', '№ 214 от 30.06.2026', 2),
               (53107, 53002, '501', '№ 187 от 30.10.2026', 3), (53108, 53002, '501', '№ 187 от 30.10.2026', 3))
       v(mid, gid, gtext, prikaz, year)
 WHERE p.mid = v.mid AND a.login = 'admin' AND y.xp_key = v.year;
-- The units' reviews: Воронин's has come but is not yet processed, Демидов's
-- has not come at all.
INSERT INTO qdm_review (mid, militaryunit, reviewdate, troop_formation_id, taktika, military, generalmilitary, drill, fire,
                        independence, organizational, class, conformity, penalty, is_fired, is_not_distributed_by_spec,
                        is_processed, resume)
SELECT v.mid, v.unit, y.enddate + v.after, v.formation, v.t, v.m, v.g, v.d, v.f, v.i, v.o, 'Не имеет класса', v.conformity,
       v.penalty, v.fired, v.spec, v.processed, v.resume
  FROM school_year y,
       (VALUES (53101, 'в/ч 52341', 85, 1, '5', '5', '4', '5', '4', '5', '5', 'Соответствует занимаемой должности', '0', 0, 0, 1,
                'Занимаемой должности соответствует. Рекомендуется к выдвижению.'),
               (53102, 'в/ч 61822', 92, 3, '4', '5', '4', '4', '4', '4', '4', 'Соответствует занимаемой должности', '0', 0, 0, 1,
                'Занимаемой должности соответствует.'),
               (53103, 'в/ч 34419', 97, 2, '4', '4', '4', '4', '3', '4', '4', 'Соответствует занимаемой должности', '0', 0, 0, 0,
                'Занимаемой должности соответствует.'),
               (53104, 'в/ч 20117', 74, 1, '3', '4', '3', '3', '3', '3', '3', 'Соответствует занимаемой должности', 'выговор', 0, 1,
                1, 'Используется не по специальности: назначен на должность инженера группы связи.'),
               (53106, 'в/ч 52341', 88, 1, '3', '3', '3', '2', '3', '3', '2', 'Не соответствует занимаемой должности',
                'замечание', 1, 0, 1, 'Уволен с военной службы по несоблюдению условий контракта.'))
       v(mid, unit, after, formation, t, m, g, d, f, i, o, conformity, penalty, fired, spec, processed, resume)
 WHERE y.xp_key = 2;
-- The year grades of the last school year of the cadets now on the second
-- course and of the adjuncts' and radio-engineering groups.
INSERT INTO qdm_year_grades (mid, cid, grade, school_year, kind, source)
SELECT gu.mid, c.cid, v.grade, 2, 1, 'демо'
  FROM (SELECT gu.mid, row_number() OVER (ORDER BY gu.mid) AS n FROM groupuser gu
         WHERE gu.cid = -1 AND gu.gid IN (7, 8, 9, 902)) gu
  JOIN LATERAL (VALUES (1, (ARRAY['5', '4', '5', '3', '4', '5', '4', '5'])[1 + (gu.n - 1) % 8]),
                       (4, (ARRAY['5', '5', '4', '4', '3', '5', '4', '4'])[1 + (gu.n - 1) % 8]),
                       (5, (ARRAY['5', '4', '4', '3', '4', '5', '5', '4'])[1 + (gu.n - 1) % 8])) v(cid, grade) ON true
  JOIN courses c ON c.cid = v.cid;
