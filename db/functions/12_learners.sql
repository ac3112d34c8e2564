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
