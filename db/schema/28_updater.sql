-- Installed version of the database and of the update program. The XML
-- documents are kept as bytes in the code page their declaration names.
CREATE TABLE xp_version (
  id serial PRIMARY KEY,
  relise integer NOT NULL DEFAULT 0,
  rdate timestamp without time zone DEFAULT now(),
  description character varying(255),
  xml bytea,
  updaterxml bytea
);
