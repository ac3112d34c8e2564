-- A person's name in a given form: 0 the full name "Фамилия Имя Отчество",
-- 1 the last name with initials "Фамилия И.О.", 2 the full name again but
-- empty for nobody (the staffing map writes it after the rank). Empty parts
-- are left out; the forms the queries do not use yet are refused rather
-- than guessed.
-- No person at all (all three parts null, as an outer join gives for a
-- vacant staff slot) reads "Нет": the staff frame tells vacancies by it.
CREATE OR REPLACE FUNCTION xp_format_fio(lastname text, firstname text, patronymic text, form integer)
RETURNS text LANGUAGE plpgsql IMMUTABLE AS
$$
DECLARE
  l text := btrim(coalesce(lastname, ''));
  f text := btrim(coalesce(firstname, ''));
  p text := btrim(coalesce(patronymic, ''));
BEGIN
  IF lastname IS NULL AND firstname IS NULL AND patronymic IS NULL AND form IN (0, 1) THEN
    RETURN 'Нет';
  END IF;
  IF form = 0 THEN
    RETURN btrim(concat_ws(' ', nullif(l, ''), nullif(f, ''), nullif(p, '')));
  ELSIF form = 1 THEN
    RETURN btrim(l || ' ' || CASE WHEN f = '' THEN '' ELSE left(f, 1) || '.' END
                          || CASE WHEN p = '' THEN '' ELSE left(p, 1) || '.' END);
  ELSIF form = 2 THEN
    -- The full name after a rank in the staff lists: empty, not "Нет", for
    -- a vacant slot.
    RETURN btrim(concat_ws(' ', nullif(l, ''), nullif(f, ''), nullif(p, '')));
  ELSIF form IN (4, 6) THEN
    -- The timetable's forms: the last name with initials, "Фамилия И. О.".
    RETURN btrim(l || CASE WHEN f = '' THEN '' ELSE ' ' || left(f, 1) || '.' END
                   || CASE WHEN p = '' THEN '' ELSE ' ' || left(p, 1) || '.' END);
  ELSIF form = 5 THEN
    -- Initials before the last name without blanks between them: "И.О. Фамилия".
    RETURN btrim(CASE WHEN f = '' THEN '' ELSE left(f, 1) || '.' END
                 || CASE WHEN p = '' THEN '' ELSE left(p, 1) || '.' END
                 || CASE WHEN l = '' THEN '' ELSE ' ' || l END);
  ELSIF form = 7 THEN
    -- The signature of military papers: the first initial before the last
    -- name without a blank, "И.Фамилия".
    RETURN btrim(CASE WHEN f = '' THEN '' ELSE left(f, 1) || '.' END || l);
  ELSIF form = 147 THEN
    -- Last and first name: "Фамилия Имя".
    RETURN btrim(concat_ws(' ', nullif(l, ''), nullif(f, '')));
  ELSIF form = 199 THEN
    -- Last name with the first initial only: "Фамилия И.".
    RETURN btrim(l || CASE WHEN f = '' THEN '' ELSE ' ' || left(f, 1) || '.' END);
  ELSIF form = 211 THEN
    -- Last name with the initials without a blank before them: "ФамилияИ.О.",
    -- as names are often typed into timetable spreadsheets.
    RETURN l || CASE WHEN f = '' THEN '' ELSE left(f, 1) || '.' END
             || CASE WHEN p = '' THEN '' ELSE left(p, 1) || '.' END;
  ELSIF form = 9 THEN
    -- The last name with the initials and no dot after the last one,
    -- "Фамилия И.О", as day-sheet timetables write a teacher.
    RETURN btrim(l || CASE WHEN f = '' THEN '' ELSE ' ' || left(f, 1) END
                   || CASE WHEN p = '' THEN '' ELSE '.' || left(p, 1) END);
  ELSIF form = 21 THEN
    -- The signature form: initials before the last name.
    RETURN btrim(CASE WHEN f = '' THEN '' ELSE left(f, 1) || '.' END
                 || CASE WHEN p = '' THEN '' ELSE left(p, 1) || '.' END
                 || CASE WHEN l = '' THEN '' ELSE ' ' || l END);
  END IF;
  RAISE EXCEPTION 'xp_format_fio: form % is not supported', form;
END
$$;

-- Whether the text is the person's name in one of the given forms of
-- xp_format_fio, ignoring letter case when ignore_case is set.
CREATE OR REPLACE FUNCTION checkfio(value text, lastname text, firstname text, patronymic text, forms integer[],
                                    ignore_case boolean)
RETURNS boolean LANGUAGE sql IMMUTABLE AS
$$
  SELECT coalesce(bool_or(CASE WHEN ignore_case THEN upper(btrim(value)) = upper(xp_format_fio(lastname, firstname, patronymic, f))
                               ELSE btrim(value) = xp_format_fio(lastname, firstname, patronymic, f) END), false)
    FROM unnest(forms) f
$$;

-- The short name "Фамилия И.О." of the teacher lists.
CREATE OR REPLACE FUNCTION xp_fget_short_fio(lastname text, firstname text, patronymic text)
RETURNS text LANGUAGE sql IMMUTABLE AS
$$
  SELECT xp_format_fio(coalesce(lastname, ''), firstname, patronymic, 1)
$$;

-- The name of a person in one of the forms of xp_format_fio; empty for an
-- unknown person.
CREATE OR REPLACE FUNCTION xp_f_get_mid_fio(person integer, form integer)
RETURNS text LANGUAGE plpgsql STABLE AS
$$
BEGIN
  RETURN coalesce((SELECT xp_format_fio(p.lastname, p.firstname, p.patronymic, form)
                   FROM people p WHERE p.mid = person), '');
END
$$;

-- The names of several people in one form, in the order of the array,
-- joined by the separator; unknown people are left out, null for none.
CREATE OR REPLACE FUNCTION xp_f_get_mid_fio(persons integer[], form integer, separator text)
RETURNS text LANGUAGE sql STABLE AS
$$
  SELECT string_agg(xp_format_fio(p.lastname, p.firstname, p.patronymic, form), separator ORDER BY u.ord)
    FROM unnest(persons) WITH ORDINALITY u(mid, ord)
    JOIN people p ON p.mid = u.mid
$$;

-- 1 when the person is a teacher in service (working or an external
-- part-timer), else 0.
CREATE OR REPLACE FUNCTION xp_fmid_is_work_teacher(person integer)
RETURNS integer LANGUAGE sql STABLE AS
$$
  SELECT CASE WHEN EXISTS (SELECT 1 FROM teachers t WHERE t.mid = person)
               AND EXISTS (SELECT 1 FROM xp_personal_file pf
                            WHERE pf.mid = person AND pf.workstatus IN ('Работает', 'Внешний совместитель'))
              THEN 1 ELSE 0 END
$$;

-- The timetable names of several people in the order of the array, joined
-- by the separator: the personal file's ShedulingName when it is set, else
-- "Фамилия И.О."; unknown people are left out, null for none.
CREATE OR REPLACE FUNCTION get_peoples_sheduling_name(persons integer[], separator text)
RETURNS text LANGUAGE sql STABLE AS
$$
  SELECT string_agg(coalesce(nullif(btrim(pf."ShedulingName"), ''),
                             xp_format_fio(p.lastname, p.firstname, p.patronymic, 1)), separator ORDER BY u.ord)
    FROM unnest(persons) WITH ORDINALITY u(mid, ord)
    JOIN people p ON p.mid = u.mid
    LEFT JOIN xp_personal_file pf ON pf.mid = u.mid
$$;

-- The full names of several people in the order of the array, joined by the
-- separator; unknown people are left out, null for none.
CREATE OR REPLACE FUNCTION get_peoples_name(persons integer[], separator text)
RETURNS text LANGUAGE sql STABLE AS
$$
  SELECT string_agg(xp_format_fio(p.lastname, p.firstname, p.patronymic, 0), separator ORDER BY u.ord)
    FROM unnest(persons) WITH ORDINALITY u(mid, ord)
    JOIN people p ON p.mid = u.mid
$$;

-- A namesake of a person: the key of another member of staff with the same
-- three trimmed names (compared without letter case), NULL when there is
-- none. The persons of excluded never count (the record itself and the
-- record it was copied from). kind 1 looks among the staff.
CREATE OR REPLACE FUNCTION find_people_by_name_ex(lname text, fname text, pname text, kind integer,
                                                  excluded integer[])
RETURNS integer LANGUAGE sql STABLE AS
$$
  SELECT min(p.mid)
    FROM people p
   WHERE upper(btrim(coalesce(p.lastname, ''))) = upper(btrim(coalesce(lname, '')))
     AND upper(btrim(coalesce(p.firstname, ''))) = upper(btrim(coalesce(fname, '')))
     AND upper(btrim(coalesce(p.patronymic, ''))) = upper(btrim(coalesce(pname, '')))
     AND NOT (p.mid = ANY (coalesce(excluded, '{}'::integer[])))
     AND (kind <> 1 OR EXISTS (SELECT 1 FROM teachers t WHERE t.mid = p.mid AND t.cid = -1))
$$;

-- The report data of the staff prints for a comma list of person ids (items
-- that are no whole numbers are skipped), in the order of the list: the T-2
-- personal card reads tmp_report_t2, the staff report tmp_report_kadry. Both
-- are temporary tables of the connection, emptied by each fill.
CREATE OR REPLACE FUNCTION xp_report_person_ids(ids text)
RETURNS TABLE (ord bigint, mid integer) LANGUAGE sql IMMUTABLE AS
$$
  SELECT min(u.ord), btrim(u.item)::integer
    FROM unnest(string_to_array(coalesce(ids, ''), ',')) WITH ORDINALITY u(item, ord)
   WHERE btrim(u.item) ~ '^[0-9]{1,9}$'
   GROUP BY btrim(u.item)::integer
$$;

CREATE OR REPLACE FUNCTION xp_fill_report_T2(ids text)
RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
  CREATE TEMP TABLE IF NOT EXISTS tmp_report_t2 (
    sort integer, mid integer, fio text, lastname text, firstname text, patronymic text,
    sex text, birthday date, birthplace text, nationality text, education_level text,
    institution text, graduation_date date, diploma text, document text, registration_address text,
    phone text, inn text, snils text, position_name text, division_name text,
    hired date, workstatus text, military_rank text, perstype text
  );
  DELETE FROM tmp_report_t2;
  INSERT INTO tmp_report_t2
  SELECT i.ord::integer, p.mid, xp_format_fio(p.lastname, p.firstname, p.patronymic, 0),
         p.lastname, p.firstname, p.patronymic, pf.sex, pf.birthday, pf.birthplace, n.name,
         pf."EducationLevel", pf."EducationalInstitutionName", pf."GraduationDate",
         pf."GraduationCertificateNumber",
         nullif(concat_ws(' ', pf.documenttype, pf.documentseria, pf.documentnumber,
                          CASE WHEN pf.documentwhogive IS NOT NULL THEN 'выдан ' || pf.documentwhogive END,
                          to_char(pf.documentwhengive, 'dd.mm.yyyy')), ''),
         pf.registrationaddress, pf."Phone cell", pf.inn, pf."INILA",
         (SELECT string_agg(pos.name, ', ' ORDER BY s.is_main DESC, s.id)
            FROM vw_staff s JOIN positions pos ON pos.pid = s.positionid WHERE s.mid = p.mid),
         (SELECT string_agg(COALESCE(NULLIF(d.shortname, ''), d.name), ', ' ORDER BY s.is_main DESC, s.id)
            FROM vw_staff s JOIN vw_divisions d ON d.id = s.depid WHERE s.mid = p.mid),
         pf.dateincludingpansion, pf.workstatus, mr.title, pf.perstype
    FROM xp_report_person_ids(ids) i
    JOIN people p ON p.mid = i.mid
    LEFT JOIN LATERAL (SELECT * FROM xp_personal_file f WHERE f.mid = p.mid ORDER BY f.xp_pf_id LIMIT 1) pf ON true
    LEFT JOIN military_rank mr ON mr.id_mil_rank = pf."MilitaryRank"
    LEFT JOIN okin n ON n.idrazdel = 3 AND n.idokin = pf.nationality;
END
$$;

CREATE OR REPLACE FUNCTION xp_fill_report_Kadry(ids text)
RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
  CREATE TEMP TABLE IF NOT EXISTS tmp_report_kadry (
    sort integer, mid integer, fio text, military_rank text, birthday date, position_name text,
    division_name text, education_level text, all_exp integer, ped_exp integer, category text,
    workstatus text, phone text
  );
  DELETE FROM tmp_report_kadry;
  INSERT INTO tmp_report_kadry
  SELECT i.ord::integer, p.mid, xp_format_fio(p.lastname, p.firstname, p.patronymic, 0), mr.title, pf.birthday,
         (SELECT string_agg(pos.name, ', ' ORDER BY s.is_main DESC, s.id)
            FROM vw_staff s JOIN positions pos ON pos.pid = s.positionid WHERE s.mid = p.mid),
         (SELECT string_agg(COALESCE(NULLIF(d.shortname, ''), d.name), ', ' ORDER BY s.is_main DESC, s.id)
            FROM vw_staff s JOIN vw_divisions d ON d.id = s.depid WHERE s.mid = p.mid),
         pf."EducationLevel", pf."All exp", pf."Ped exp", pf.category_stat, pf.workstatus, pf."Phone cell"
    FROM xp_report_person_ids(ids) i
    JOIN people p ON p.mid = i.mid
    LEFT JOIN LATERAL (SELECT * FROM xp_personal_file f WHERE f.mid = p.mid ORDER BY f.xp_pf_id LIMIT 1) pf ON true
    LEFT JOIN military_rank mr ON mr.id_mil_rank = pf."MilitaryRank";
END
$$;

-- The title block of a staff member's portfolio report: one row of
-- tmp_report_portfolio (made on the connection when missing) with the
-- person, the school year and its dates, the main position and its unit.
CREATE OR REPLACE FUNCTION xp_fill_report_portfolio(p_key integer)
RETURNS void LANGUAGE plpgsql VOLATILE AS
$$
BEGIN
  CREATE TEMP TABLE IF NOT EXISTS tmp_report_portfolio (
    xp_key integer,
    mid integer,
    fio text,
    year_name text,
    year_begin date,
    year_end date,
    position text,
    division text
  );
  DELETE FROM tmp_report_portfolio;
  INSERT INTO tmp_report_portfolio (xp_key, mid, fio, year_name, year_begin, year_end, position, division)
  SELECT p.xp_key, p.mid, xp_format_fio(pe.lastname, pe.firstname, pe.patronymic, 0), sy.name, sy.begdate,
         sy.enddate, d.position, d.dep
    FROM xp_portfolio p
    JOIN people pe ON pe.mid = p.mid
    LEFT JOIN school_year sy ON sy.xp_key = p.year
    LEFT JOIN vw_personnel_with_dep d ON d.mid = p.mid
   WHERE p.xp_key = p_key;
END
$$;
