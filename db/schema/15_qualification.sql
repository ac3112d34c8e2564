-- Qualification requirements: the templates (makets) of the requirement
-- documents and their data sources.

CREATE TABLE xp_kt_maket (
  id serial PRIMARY KEY,
  name character varying(255),
  educationlevel integer
);

CREATE TABLE xp_kt_proekt (
  id serial PRIMARY KEY,
  kt_maket integer,
  name character varying(255),
  -- the qualification demand the project is made for
  q_demand_id integer
);

CREATE TABLE xp_kt_query (
  id serial PRIMARY KEY,
  name character varying(255),
  query text
);

-- The number and military specialty of a project; status 1 is the project in
-- force; range_volume: the disciplines' volumes are ranges, not lower bounds.
ALTER TABLE xp_kt_proekt ADD COLUMN IF NOT EXISTS num character varying(50);
ALTER TABLE xp_kt_proekt ADD COLUMN IF NOT EXISTS mpid integer;
ALTER TABLE xp_kt_proekt ADD COLUMN IF NOT EXISTS status integer;
ALTER TABLE xp_kt_proekt ADD COLUMN IF NOT EXISTS range_volume boolean DEFAULT false;
