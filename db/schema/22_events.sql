-- Events, announcements and messages.

-- Every text message this workstation received from another one.
CREATE TABLE xp_messages (
  id serial PRIMARY KEY,
  date timestamp without time zone,
  senderhost character varying(255),
  sendertag character varying(255),
  recievertag character varying(255),
  messagetext text
);
