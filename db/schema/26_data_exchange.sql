-- Fields of the import descriptions and the fields each organisation loads.
CREATE TABLE xp_export_fields (
  idexpfield serial PRIMARY KEY,
  name character varying(255)
);

CREATE TABLE xp_org_exp_fields (
  id serial PRIMARY KEY,
  idexpfield integer NOT NULL,
  orgid integer
);
