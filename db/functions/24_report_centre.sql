-- Report centre.

-- The template designer reads the columns of the temporary tables that
-- stored templates use: make each of them, empty, when the session has none.
-- A table that exists already (filled for a print) stays as it is.
CREATE OR REPLACE FUNCTION xp_get_temptables()
RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
  PERFORM xp_create_tmp_report_card();
END
$$;
