-- A first login as the backend runs it: the account, its coins and session in one
-- transaction, the starting coins under their request key, then what the reply reads.
\set n random(1, 2000000000)
\set t random(1, 2000000000)
BEGIN;
UPDATE accounts SET last_login = 1 WHERE custom_id = 'pgb-' || :client_id || '-' || :n || '-' || :t RETURNING player_id;
INSERT INTO accounts (player_id, custom_id, created_at, last_login)
  VALUES ('p' || :client_id || '-' || :n || '-' || :t, 'pgb-' || :client_id || '-' || :n || '-' || :t, 1, 1)
  ON CONFLICT (custom_id) DO NOTHING RETURNING player_id;
INSERT INTO currency (player_id, code, balance) VALUES ('p' || :client_id || '-' || :n || '-' || :t, 'CN', 0);
INSERT INTO sessions (ticket_hash, player_id, expires_at)
  VALUES (md5(:client_id || '-' || :n || '-' || :t), 'p' || :client_id || '-' || :n || '-' || :t, 2000000000);
COMMIT;
BEGIN;
INSERT INTO currency_requests (player_id, request_key, balance, created_at)
  VALUES ('p' || :client_id || '-' || :n || '-' || :t, 'initial-balance', 0, 1) ON CONFLICT DO NOTHING RETURNING request_key;
UPDATE currency SET balance = balance + 100 WHERE player_id = 'p' || :client_id || '-' || :n || '-' || :t AND code = 'CN'
  AND balance + 100 >= 0 AND balance + 100 <= 1000000000 RETURNING balance;
UPDATE currency_requests SET balance = 100, applied = 100
  WHERE player_id = 'p' || :client_id || '-' || :n || '-' || :t AND request_key = 'initial-balance';
COMMIT;
SELECT player_id, display_name, avatar_url, created_at, last_login FROM accounts WHERE player_id = 'p' || :client_id || '-' || :n || '-' || :t;
SELECT data_key, value, is_public, updated_at FROM user_data WHERE player_id = 'p' || :client_id || '-' || :n || '-' || :t;
SELECT code, balance FROM currency WHERE player_id = 'p' || :client_id || '-' || :n || '-' || :t;
