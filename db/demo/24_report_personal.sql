-- The reports from learners' personal files on the demo institution: the
-- cadets' files with personal numbers, birth places, education, family
-- status and commissariats, and the head of the academic department who
-- signs the learning paths. Keys 52000-52999.
INSERT INTO xp_clients (idclient, name, shortname, is_commisariat, mdid) VALUES
  (52001, 'отдел военного комиссариата г. Твери', 'ОВК г. Твери', true, 1),
  (52002, 'отдел военного комиссариата г. Новосибирска', 'ОВК г. Новосибирска', true, 4);

-- Cadets without a file of their own get one; the filled fields stay as they are.
INSERT INTO xp_personal_file (xp_pf_id, mid, perstype, "MilitaryRank")
SELECT 52100 + gu.mid, gu.mid, 'Военный', 1
  FROM groupuser gu
  JOIN groupname gn ON gn.gid = gu.gid AND gn.cid = -1
 WHERE gn.name IN ('111', '112', '121', '122', '211')
   AND NOT EXISTS (SELECT 1 FROM xp_personal_file pf WHERE pf.mid = gu.mid);

UPDATE xp_personal_file pf SET
  number = coalesce(nullif(pf.number, ''), v.number),
  birthday = coalesce(pf.birthday, v.birthday::date),
  birthplace = coalesce(nullif(pf.birthplace, ''), v.birthplace),
  "EducationLevel" = coalesce(nullif(pf."EducationLevel", ''), v.education),
  familystatus = coalesce(nullif(pf.familystatus, ''), v.familystatus),
  f_commissariat = coalesce(pf.f_commissariat, v.commissariat),
  f_milstruct = coalesce(pf.f_milstruct, v.client),
  "MilitaryRank" = coalesce(pf."MilitaryRank", 1)
  FROM (VALUES
    (4, 'Т-415 208', '2005-06-18', 'г. Тверь', 'Среднее общее образование', 'Холост', 1, 52001),
    (5, 'Т-415 209', '2006-02-09', 'г. Кострома', 'Среднее общее образование', 'Холост', 1, 52001),
    (17, 'Т-416 017', '2006-03-21', 'г. Новосибирск', 'Среднее общее образование', 'Холост', 3, 52002),
    (18, 'Т-416 018', '2006-08-02', 'г. Бердск', 'Среднее общее образование', 'Не замужем', 3, 52002),
    (19, 'Т-416 019', '2005-12-14', 'г. Тверь', 'Среднее общее образование', 'Холост', 1, 52001),
    (20, 'Т-417 020', '2006-05-30', 'г. Москва', 'Среднее общее образование', 'Холост', 1, NULL),
    (21, 'Т-417 021', '2006-09-11', 'г. Санкт-Петербург', 'Среднее общее образование', 'Не замужем', 2, NULL),
    (22, 'Т-417 022', '2005-10-07', 'г. Ржев', 'Среднее профессиональное образование', 'Женат', 1, 52001),
    (23, 'Т-417 023', '2006-01-25', 'г. Торжок', 'Среднее общее образование', 'Холост', 1, 52001),
    (24, 'Т-417 024', '2006-04-16', 'г. Москва', 'Среднее общее образование', 'Не замужем', 1, NULL),
    (40, 'Т-305 040', '2004-07-19', 'г. Новосибирск', 'Среднее общее образование', 'Холост', 3, 52002),
    (41, 'Т-305 041', '2004-11-03', 'г. Тверь', 'Среднее общее образование', 'Не замужем', 1, 52001)
  ) AS v(mid, number, birthday, birthplace, education, familystatus, commissariat, client)
 WHERE pf.mid = v.mid;

INSERT INTO xp_personal_file_family (xp_fm_id, mid, lastname, firstname, patronymic, relationship) VALUES
  (52301, 4, 'Белов', 'Александр', 'Викторович', 'Отец'),
  (52302, 4, 'Белова', 'Наталья', 'Сергеевна', 'Мать'),
  (52303, 17, 'Громова', 'Ирина', 'Павловна', 'Мать');

-- The head of the academic department.
INSERT INTO positions (pid, name, shortname, civil_or_military) VALUES
  (52401, 'Начальник учебно-методического отдела', 'Нач УМО', 1);
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (52501, 'Ермаков', 'Виктор', 'Николаевич');
INSERT INTO xp_personal_file (xp_pf_id, mid, perstype, "MilitaryRank", "Position", birthday) VALUES
  (52501, 52501, 'Военный', (SELECT id_mil_rank FROM military_rank WHERE title = 'полковник' ORDER BY id_mil_rank LIMIT 1),
   52401, '1971-09-04');

-- The honour board names its people by rank and full name: the cadets'
-- entries follow the ranks given above.
UPDATE posts3 h SET name = concat_ws(' ', mr.title, xp_format_fio(p.lastname, p.firstname, p.patronymic, 0))
  FROM people p
  JOIN xp_personal_file pf ON pf.mid = p.mid
  JOIN military_rank mr ON mr.id_mil_rank = pf."MilitaryRank"
 WHERE h.cid = -100 AND h.is_student AND h.mid_about = p.mid;

-- The demo's admissions to the institution name no group; the extracts by the
-- admission status list a learner in the group he entered: two cadets of 211
-- admitted into it, one with the district he arrived from.
INSERT INTO groupuser_transfer (xp_key, mid, cid, xp_status, xp_date, group_from, group_to, group_to_text, prikaz)
SELECT 52601 + v.n, gu.mid, -1, 11, '2026-08-01', 0, gu.gid, gn.name, 'Приказ начальника института № 160 от 01.08.2026'
  FROM (VALUES (0, 40), (1, 41)) v(n, mid)
  JOIN groupuser gu ON gu.mid = v.mid AND gu.cid = -1
  JOIN groupname gn ON gn.gid = gu.gid AND gn.name = '211'
 WHERE NOT EXISTS (SELECT 1 FROM groupuser_transfer t WHERE t.mid = v.mid);
UPDATE xp_personal_file SET f_militarydistrictarrival = 1 WHERE mid = 40 AND f_militarydistrictarrival IS NULL;
