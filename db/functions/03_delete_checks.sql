-- Server checks that the table rules ask before a delete. Each answers the
-- reasons against deleting the record, or '' when it may go. The reasons
-- are kept in delete_check_reasons (check name in lower case, record key);
-- a database without rows there allows every delete.
CREATE TABLE delete_check_reasons (
  check_name character varying(100) NOT NULL,
  id integer NOT NULL,
  reason text NOT NULL
);

CREATE OR REPLACE FUNCTION xp_delete_check_reasons(check_name text, id integer)
RETURNS text LANGUAGE sql STABLE AS
$$
  SELECT coalesce(string_agg(r.reason, E'\r\n' ORDER BY r.reason), '')
    FROM delete_check_reasons r
   WHERE r.check_name = lower($1) AND r.id = $2
$$;

CREATE OR REPLACE FUNCTION check_delete_school_year(id integer) RETURNS text LANGUAGE plpgsql STABLE AS
$$ BEGIN RETURN xp_delete_check_reasons('check_delete_school_year', id); END $$;
CREATE OR REPLACE FUNCTION check_delete_terms(id integer) RETURNS text LANGUAGE plpgsql STABLE AS
$$ BEGIN RETURN xp_delete_check_reasons('check_delete_terms', id); END $$;
CREATE OR REPLACE FUNCTION check_delete_eventtools(id integer) RETURNS text LANGUAGE plpgsql STABLE AS
$$ BEGIN RETURN xp_delete_check_reasons('check_delete_eventtools', id); END $$;
CREATE OR REPLACE FUNCTION xp_CheckPeriods(id integer) RETURNS text LANGUAGE plpgsql STABLE AS
$$ BEGIN RETURN xp_delete_check_reasons('xp_checkperiods', id); END $$;
CREATE OR REPLACE FUNCTION xp_CheckGroups(id integer) RETURNS text LANGUAGE plpgsql STABLE AS
$$ BEGIN RETURN xp_delete_check_reasons('xp_checkgroups', id); END $$;
CREATE OR REPLACE FUNCTION xp_CheckRooms(id integer) RETURNS text LANGUAGE plpgsql STABLE AS
$$ BEGIN RETURN xp_delete_check_reasons('xp_checkrooms', id); END $$;
CREATE OR REPLACE FUNCTION xp_CheckCourses(id integer) RETURNS text LANGUAGE plpgsql STABLE AS
$$ BEGIN RETURN xp_delete_check_reasons('xp_checkcourses', id); END $$;
CREATE OR REPLACE FUNCTION xp_CheckDoCourses(id integer) RETURNS text LANGUAGE plpgsql STABLE AS
$$ BEGIN RETURN xp_delete_check_reasons('xp_checkdocourses', id); END $$;
CREATE OR REPLACE FUNCTION xp_CheckTeacher1(id integer) RETURNS text LANGUAGE plpgsql STABLE AS
$$ BEGIN RETURN xp_delete_check_reasons('xp_checkteacher1', id); END $$;
CREATE OR REPLACE FUNCTION xp_CheckTeacher2(id integer) RETURNS text LANGUAGE plpgsql STABLE AS
$$ BEGIN RETURN xp_delete_check_reasons('xp_checkteacher2', id); END $$;
