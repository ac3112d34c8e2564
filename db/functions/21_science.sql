-- Orders and research works.

-- The names of the units an order names, in the order of their ids, joined
-- by ", "; the institution as a whole (0) and unknown ids are left out; null
-- when the order names none.
CREATE OR REPLACE FUNCTION xp_get_order_target(order_id integer)
RETURNS text LANGUAGE plpgsql STABLE AS
$$
BEGIN
  RETURN (SELECT string_agg(d.name, ', ' ORDER BY d.id)
            FROM (SELECT DISTINCT f_sdid FROM l_order_division WHERE f_order = order_id AND f_sdid > 0) l
            JOIN vw_divisions d ON d.id = l.f_sdid);
END
$$;
