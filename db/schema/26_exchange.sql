-- The log of exchanges with outside systems.

CREATE TABLE external_exchange_log (
  id serial PRIMARY KEY,
  exchange_date timestamp without time zone DEFAULT now(),
  mid integer,
  direction character varying(50),
  system_name character varying(100),
  crc character varying(20),
  success boolean DEFAULT false,
  result text,
  who_made integer
);
