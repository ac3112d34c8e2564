-- Signers of reports and documents.
CREATE TABLE xp_report_sign_settings (
  id serial PRIMARY KEY,
  report character varying(255),
  signmid integer,
  acceptmid integer,
  sign_statement_mid integer
);
-- The signer rows of a report template (report = xp_report.xp_rpt_id);
-- signpost_text is the post text shown when the row was saved.
CREATE TABLE xp_report_signatures (
  id serial PRIMARY KEY,
  report integer,
  signpost integer,
  signmid integer,
  sorting integer DEFAULT 0,
  signrole text,
  signtype text,
  signreadonly boolean DEFAULT false,
  signpost_text text
);
CREATE TABLE xp_report_signatures_new (
  id serial PRIMARY KEY,
  report character varying(255),
  user_mid integer
);
CREATE TABLE document_signing (
  id serial PRIMARY KEY,
  document character varying(255),
  sign_mid integer
);
