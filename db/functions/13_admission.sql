-- Whether a plan of the campaign editor may be stored beside the plans of the
-- same year and direction whose period overlaps its own: one row with the
-- verdict and the lines of the refusal, separated by CR.
CREATE OR REPLACE FUNCTION xp_check_receiveplan_conflict(p_year integer, p_direction integer, p_start date,
                                                         p_end date, p_funde integer, p_milprof integer,
                                                         p_plan integer)
RETURNS TABLE (approved boolean, err_text text)
LANGUAGE plpgsql STABLE AS $$
DECLARE
  v_mp integer := coalesce(p_milprof, 0);
  v_funde integer := coalesce(p_funde, 0);
  v_case text;
  v_head text;
  v_blocks text;
BEGIN
  IF v_mp > 0 AND EXISTS (SELECT 1 FROM (SELECT r.planid, coalesce(r.militaryprofession, 0) AS mp, coalesce(r.edu_funde_id, 0) AS funde
             FROM receiveplan r
            WHERE r.yearid = p_year AND r.edudirection = p_direction AND r.planid <> coalesce(p_plan, 0)
              AND p_start <= r.date_finish AND p_end >= r.date_start) c WHERE c.mp = 0) THEN
    v_case := 'edu_only';
    v_head := 'Нельзя создать план набора на военную специальность.' || chr(13)
              || 'Уже существует план набора на направление подготовки в указанном периоде:';
  ELSIF v_mp = 0 AND EXISTS (SELECT 1 FROM (SELECT r.planid, coalesce(r.militaryprofession, 0) AS mp, coalesce(r.edu_funde_id, 0) AS funde
             FROM receiveplan r
            WHERE r.yearid = p_year AND r.edudirection = p_direction AND r.planid <> coalesce(p_plan, 0)
              AND p_start <= r.date_finish AND p_end >= r.date_start) c WHERE c.mp > 0) THEN
    v_case := 'milprof_only';
    v_head := 'Нельзя создать план набора на направление подготовки.' || chr(13)
              || 'Уже существует план набора на военную специальность в указанном периоде:';
  ELSIF v_mp > 0 AND EXISTS (SELECT 1 FROM (SELECT r.planid, coalesce(r.militaryprofession, 0) AS mp, coalesce(r.edu_funde_id, 0) AS funde
             FROM receiveplan r
            WHERE r.yearid = p_year AND r.edudirection = p_direction AND r.planid <> coalesce(p_plan, 0)
              AND p_start <= r.date_finish AND p_end >= r.date_start) c WHERE c.mp = v_mp AND c.funde = v_funde) THEN
    v_case := 'same_milprof';
    v_head := 'Уже существует план набора на военную специальность в указанном периоде:';
  ELSIF v_mp = 0 AND EXISTS (SELECT 1 FROM (SELECT r.planid, coalesce(r.militaryprofession, 0) AS mp, coalesce(r.edu_funde_id, 0) AS funde
             FROM receiveplan r
            WHERE r.yearid = p_year AND r.edudirection = p_direction AND r.planid <> coalesce(p_plan, 0)
              AND p_start <= r.date_finish AND p_end >= r.date_start) c WHERE c.funde = v_funde) THEN
    v_case := 'same_edu_direct';
    v_head := 'Уже существует план набора на направление подготовки в указанном периоде:';
  ELSE
    RETURN QUERY SELECT true, NULL::text;
    RETURN;
  END IF;

  SELECT string_agg(concat_ws(chr(13),
           sy.name || ' Период: ' || to_char(r.date_start, 'dd.mm.yyyy') || ' - ' || to_char(r.date_finish, 'dd.mm.yyyy'),
           'Военная специальность: ' || mp.name,
           'Направление подготовки: ' || ed.program_name,
           'Основа обучения: ' || sc.name),
           chr(13) || chr(13) ORDER BY r.date_start, r.planid)
    INTO v_blocks
    FROM (SELECT r.planid, coalesce(r.militaryprofession, 0) AS mp, coalesce(r.edu_funde_id, 0) AS funde
             FROM receiveplan r
            WHERE r.yearid = p_year AND r.edudirection = p_direction AND r.planid <> coalesce(p_plan, 0)
              AND p_start <= r.date_finish AND p_end >= r.date_start) c
    JOIN receiveplan r ON r.planid = c.planid
    LEFT JOIN studyyears sy ON sy.syid = r.yearid
    LEFT JOIN militaryprofession mp ON mp.mpid = r.militaryprofession
    LEFT JOIN edu_direction ed ON ed.edu_direct_id = r.edudirection
    LEFT JOIN svo_codes sc ON sc.id = r.edu_funde_id AND sc.razdel_code = '790002'
   WHERE (v_case = 'edu_only' AND c.mp = 0)
      OR (v_case = 'milprof_only' AND c.mp > 0)
      OR (v_case = 'same_milprof' AND c.mp = v_mp AND c.funde = v_funde)
      OR (v_case = 'same_edu_direct' AND c.funde = v_funde);

  RETURN QUERY SELECT false, v_head || chr(13) || coalesce(v_blocks, '');
END;
$$;

-- The code of a surname's first letter for the registration numbers:
-- letters of one sound share a code (Е and Ё, И and Й, Ш and Щ); NULL for
-- anything that is no Cyrillic initial letter.
CREATE OR REPLACE FUNCTION letter2regnum(p_letter text) RETURNS integer
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  l text := upper(left(btrim(coalesce(p_letter, '')), 1));
  pos integer;
BEGIN
  IF l = '' THEN
    RETURN NULL;
  END IF;
  l := translate(l, 'ЁЙЩ', 'ЕИШ');
  pos := strpos('АБВГДЕЖЗИКЛМНОПРСТУФХЦЧШЭЮЯ', l);
  IF pos = 0 THEN
    RETURN NULL;
  END IF;
  RETURN pos;
END;
$$;

-- The entrance-test group of a new applicant: the lowest group of the same
-- intake year, sex, direction and profession with fewer than 25 applicants,
-- else one more than the year's highest group (1 for the first).
CREATE OR REPLACE FUNCTION xp_f_get_new_applicant_group_nr(p_sex text, p_year integer, p_edu_program integer,
                                                           p_training_direct integer, p_date date,
                                                           p_profession integer) RETURNS integer
LANGUAGE plpgsql STABLE AS $$
DECLARE
  g integer;
BEGIN
  SELECT a.group_nr INTO g
    FROM xp_applicant a
   WHERE a.studyyear = p_year AND a.sex IS NOT DISTINCT FROM p_sex
     AND a.training_direct IS NOT DISTINCT FROM p_training_direct
     AND coalesce(a."MilitaryProfession", 0) = coalesce(p_profession, 0)
     AND a.group_nr > 0
   GROUP BY a.group_nr
  HAVING count(*) < 25
   ORDER BY a.group_nr
   LIMIT 1;
  IF g IS NOT NULL THEN
    RETURN g;
  END IF;
  SELECT coalesce(max(a.group_nr), 0) + 1 INTO g FROM xp_applicant a WHERE a.studyyear = p_year AND a.group_nr > 0;
  RETURN g;
END;
$$;

-- The specialities whose programme has the preparation level.
CREATE OR REPLACE FUNCTION militaryprofession_by_preparationlevel(level integer)
RETURNS TABLE (mpid integer)
LANGUAGE sql STABLE AS $$
  SELECT mp.mpid
    FROM militaryprofession mp
    JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id
    JOIN preparation_structure ps ON ps.ps_id = ed.program_level
   WHERE ps.preparation_level = level
$$;

-- The grade of a further discipline: the grade of the first slot whose
-- discipline is the code; NULL when no slot holds it.
CREATE OR REPLACE FUNCTION select_grade(code integer, courses integer[], grades integer[])
RETURNS integer
LANGUAGE sql IMMUTABLE AS $$
  SELECT grades[i]
    FROM generate_subscripts(courses, 1) AS i
   WHERE code IS NOT NULL AND courses[i] = code
   ORDER BY i
   LIMIT 1
$$;

-- Whether the applicant's grade of a further discipline reaches the pass
-- grade (a missing grade counts 0; no pass grade passes).
CREATE OR REPLACE FUNCTION check_pass_grade(code integer, pass integer, courses integer[], grades integer[])
RETURNS boolean
LANGUAGE sql IMMUTABLE AS $$
  SELECT coalesce(pass, 0) <= 0 OR coalesce(select_grade(code, courses, grades), 0) >= pass
$$;

-- Enrolment takes the applicant's row lock first; an applicant enrolled
-- meanwhile by another workstation stops the run.
CREATE OR REPLACE FUNCTION xp_lock_applicant_for_enrolment(applicant integer)
RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  enrolled integer;
BEGIN
  SELECT coalesce(isstudent, 0) INTO enrolled FROM xp_applicant WHERE xp_key = applicant FOR UPDATE;
  IF enrolled = 1 THEN
    RAISE EXCEPTION 'Кандидат % уже зачислен: личное дело создано.', applicant;
  END IF;
END;
$$;
