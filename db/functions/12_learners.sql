-- The name of a group in a school year: the name its history gives for
-- that year (or for a subordinate year of it), else the register's name;
-- null for an unknown group.
CREATE OR REPLACE FUNCTION xp_fget_group_name(p_gid integer, p_year integer)
RETURNS text LANGUAGE sql STABLE AS
$$
  SELECT coalesce((SELECT gh.name
                     FROM group_history gh
                     LEFT JOIN school_year y ON y.xp_key = gh.school_year
                    WHERE gh.gid = g.gid AND coalesce(p_year, 0) <> 0
                      AND (gh.school_year = p_year OR y.main = p_year)
                    ORDER BY (gh.school_year = p_year) DESC, gh.ghid DESC
                    LIMIT 1), g.name)::text
    FROM groupname g
   WHERE g.gid = p_gid
$$;

-- The school year a group studies in on a date: the main year of its
-- history row whose year holds the date, else the year of the date.
CREATE OR REPLACE FUNCTION xp_fget_group_school_year(p_date date, p_gid integer)
RETURNS integer LANGUAGE sql STABLE AS
$$
  SELECT coalesce(
    (SELECT coalesce(y.main, y.xp_key)
       FROM group_history gh
       JOIN school_year y ON y.xp_key = gh.school_year
      WHERE gh.gid = p_gid AND p_date BETWEEN y.begdate AND y.enddate
      ORDER BY y.begdate DESC, gh.ghid DESC LIMIT 1),
    xp_fget_cur_school_year(p_date))
$$;

-- The term a group studies in on a date: of the group's term type in that
-- school year, the one whose period (widened by the group's own term
-- limits) holds the date (the earliest begun of them), else the latest begun
-- before it; 0 when none.
CREATE OR REPLACE FUNCTION xp_fget_group_trim(p_date date, p_gid integer)
RETURNS integer LANGUAGE sql STABLE AS
$$
  WITH y AS (SELECT xp_fget_group_school_year(p_date, p_gid) AS year),
  h AS (SELECT gh.term_type_id, gh.trimid, gh.trimid2
          FROM group_history gh, y
         WHERE gh.gid = p_gid AND gh.school_year = y.year
         ORDER BY gh.ghid DESC LIMIT 1),
  t AS (SELECT t.trmid, str_to_date(t.term_begin, '%d.%m.%Y') AS b, str_to_date(t.term_end, '%d.%m.%Y') AS e
          FROM terms t, y
         WHERE t.year = y.year
           AND coalesce(t.term_type_id, 1) = coalesce((SELECT term_type_id FROM h), 1)),
  w AS (SELECT t.trmid, least(t.b, min(tl.period_start)) AS b, greatest(t.e, max(tl.period_finish)) AS e
          FROM t
          LEFT JOIN term_limits tl ON tl.trmid = t.trmid
               AND tl.id IN (SELECT trimid FROM h UNION SELECT trimid2 FROM h)
         GROUP BY t.trmid, t.b, t.e)
  SELECT coalesce((SELECT trmid FROM w WHERE p_date BETWEEN b AND e ORDER BY b, trmid LIMIT 1),
                  (SELECT trmid FROM w WHERE b <= p_date ORDER BY b DESC, trmid DESC LIMIT 1), 0)
$$;

-- The full name of a group in a school year: its name for that year;
-- empty for an unknown group.
CREATE OR REPLACE FUNCTION xp_fget_group_fullname(p_gid integer, p_year integer)
RETURNS text LANGUAGE sql STABLE AS
$$
  SELECT coalesce(xp_fget_group_name(p_gid, p_year), '')
$$;

-- The course (year of study) of a group in a school year: that of its
-- history for the year (or a subordinate year of it), else the register's;
-- 0 for an unknown group.
CREATE OR REPLACE FUNCTION xp_fget_group_year(p_gid integer, p_year integer)
RETURNS integer LANGUAGE sql STABLE AS
$$
  SELECT coalesce((SELECT coalesce((SELECT gh.year
                                      FROM group_history gh
                                      LEFT JOIN school_year y ON y.xp_key = gh.school_year
                                     WHERE gh.gid = g.gid AND coalesce(p_year, 0) <> 0 AND gh.year IS NOT NULL
                                       AND (gh.school_year = p_year OR y.main = p_year)
                                     ORDER BY (gh.school_year = p_year) DESC, gh.ghid DESC
                                     LIMIT 1), g.year)
                     FROM groupname g WHERE g.gid = p_gid), 0)
$$;

-- Fills the session's table groupuser_period (mid, gid, cid) with the
-- learners of a group over a period: the members of the group (cid -1 for
-- the whole group, a discipline for a subgroup) who were not enrolled into
-- it after the period ended. Made anew on each call; a dynamic statement,
-- as the table is temporary.
CREATE OR REPLACE FUNCTION xp_fill_groupuser_period(p_from date, p_to date, p_gid integer)
RETURNS void LANGUAGE plpgsql VOLATILE AS
$$
BEGIN
  EXECUTE 'CREATE TEMPORARY TABLE IF NOT EXISTS groupuser_period (mid integer, gid integer, cid integer)';
  EXECUTE 'DELETE FROM groupuser_period';
  EXECUTE 'INSERT INTO groupuser_period (mid, gid, cid)
           SELECT gu.mid, gu.gid, coalesce(gu.cid, -1)
             FROM groupuser gu
            WHERE gu.gid = $1
              AND NOT EXISTS (SELECT 1 FROM groupuser_transfer t
                               WHERE t.mid = gu.mid AND t.gid = gu.gid
                                 AND t.xp_date > $2
                                 AND NOT EXISTS (SELECT 1 FROM groupuser_transfer e
                                                  WHERE e.mid = gu.mid AND e.gid = gu.gid AND e.xp_date <= $2))'
    USING p_gid, coalesce(p_to, p_from);
END
$$;
