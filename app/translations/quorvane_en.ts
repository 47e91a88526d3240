<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>quorvane</name>
    <message>
        <source>About quorvane</source>
        <translation>About quorvane</translation>
    </message>
    <message>
        <source>quorvane, Version %1</source>
        <translation>quorvane, Version %1</translation>
    </message>
    <message>
        <source>SM9 标识密码工具 (GM/T 0044-2016)</source>
        <translation>SM9 identity-based cryptography tool (GM/T 0044-2016)</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>%1 个十六进制数字（%2 字节）</source>
        <translation>%1 hexadecimal digits (%2 bytes)</translation>
    </message>
    <message>
        <source>应为十六进制数字，第 %1 个字符不是。</source>
        <translation>Hexadecimal digits expected; character %1 is not one.</translation>
    </message>
    <message>
        <source>要输入文本，请按框上方的“文本”。</source>
        <translation>To enter text, press "Text" above the box.</translation>
    </message>
    <message>
        <source>十六进制数字应成对（每字节两个），实有 %1 个。</source>
        <translation>Hexadecimal digits come in pairs (two per byte); there are %1.</translation>
    </message>
    <message>
        <source>系统参数的建立出错。</source>
        <translation>Setting up the system parameters failed.</translation>
    </message>
    <message>
        <source>“%1”中的密钥已加密，请输入它的口令：</source>
        <translation>The key in "%1" is encrypted; enter its password:</translation>
    </message>
    <message>
        <source>“%1”中的密钥已加密，需要口令！</source>
        <translation>The key in "%1" is encrypted and needs a password!</translation>
    </message>
    <message>
        <source>没有输入口令，密钥未打开。</source>
        <translation>No password was entered; the key was not opened.</translation>
    </message>
    <message>
        <source>无法打开“%1”中的密钥！</source>
        <translation>Cannot open the key in "%1"!</translation>
    </message>
    <message>
        <source>口令不对，或密钥文件已损坏。</source>
        <translation>The password is wrong, or the key file is damaged.</translation>
    </message>
    <message>
        <source>读作 %1 时：%2</source>
        <translation>Read as %1: %2</translation>
    </message>
    <message>
        <source>密文的加密模式与所选的不同！</source>
        <translation>The ciphertext's encryption mode differs from the selected one!</translation>
    </message>
    <message>
        <source>DER 密文的 EnType 为 %1（%2），所选的加密模式是 %3。</source>
        <translation>The DER ciphertext's EnType is %1 (%2); the selected encryption mode is %3.</translation>
    </message>
    <message>
        <source>此框为空，应为 PEM 文本，或 DER 或原始形式的十六进制。</source>
        <translation>This box is empty; it takes PEM text, or the hexadecimal of a DER or raw form.</translation>
    </message>
    <message>
        <source>此框为空</source>
        <translation>this box is empty</translation>
    </message>
    <message>
        <source>“%1”读作 0</source>
        <translation>"%1" reads as 0</translation>
    </message>
    <message>
        <source>应为 1 至 %1 的十进制字节数，%2。</source>
        <translation>A decimal byte count from 1 to %1 is expected; %2.</translation>
    </message>
    <message>
        <source>此框为空。</source>
        <translation>This box is empty.</translation>
    </message>
    <message>
        <source>应为 %1，实有 %2 个。</source>
        <translation>%1 expected; there are %2.</translation>
    </message>
    <message>
        <source>此框为空，应为 %1。</source>
        <translation>This box is empty; %1 expected.</translation>
    </message>
    <message>
        <source>此框为空，应为十六进制数字，至少 1 字节。</source>
        <translation>This box is empty; hexadecimal digits expected, at least 1 byte.</translation>
    </message>
    <message>
        <source>“%1”所带的主公钥与“%2”不同！</source>
        <translation>The master public key that comes with "%1" differs from "%2"!</translation>
    </message>
    <message>
        <source>密钥文件所带的主公钥，须与本页所用的主公钥相同。</source>
        <translation>The master public key in the key file must be the one this page uses.</translation>
    </message>
    <message>
        <source>对象（PEM 文本，或 DER、原始形式的十六进制）</source>
        <translation>Object (PEM text, or the hexadecimal of a DER or raw form)</translation>
    </message>
    <message>
        <source>主公钥（私钥写成 DER 或 PEM 时随之写入）</source>
        <translation>Master public key (written along with a private key in DER or PEM)</translation>
    </message>
    <message>
        <source>检查</source>
        <translation>Check</translation>
    </message>
    <message>
        <source>结果</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>转换</source>
        <translation>Convert</translation>
    </message>
    <message>
        <source>对象</source>
        <translation>Object</translation>
    </message>
    <message>
        <source>未设置对象！</source>
        <translation>No object is set!</translation>
    </message>
    <message>
        <source>主公钥</source>
        <translation>Master public key</translation>
    </message>
    <message>
        <source>转换成功！</source>
        <translation>Conversion succeeded!</translation>
    </message>
    <message>
        <source>转换失败！</source>
        <translation>Conversion failed!</translation>
    </message>
    <message>
        <source>系统参数的建立出错</source>
        <translation>Setting up the system parameters failed</translation>
    </message>
    <message>
        <source>主私钥</source>
        <translation>Master private key</translation>
    </message>
    <message>
        <source>签名主公钥</source>
        <translation>Signing master public key</translation>
    </message>
    <message>
        <source>加密主公钥</source>
        <translation>Encryption master public key</translation>
    </message>
    <message>
        <source>签名私钥</source>
        <translation>Signing private key</translation>
    </message>
    <message>
        <source>加密私钥</source>
        <translation>Encryption private key</translation>
    </message>
    <message>
        <source>密钥交换私钥</source>
        <translation>Key exchange private key</translation>
    </message>
    <message>
        <source>签名值</source>
        <translation>Signature</translation>
    </message>
    <message>
        <source>密文</source>
        <translation>Ciphertext</translation>
    </message>
    <message>
        <source>封装</source>
        <translation>Encapsulation</translation>
    </message>
    <message>
        <source>类型</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>自动</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>原始形式的字节不说明自己是什么时，在此选择</source>
        <translation>Choose here when the bytes of a raw form do not say what they are</translation>
    </message>
    <message>
        <source>转换为</source>
        <translation>As</translation>
    </message>
    <message>
        <source>原始</source>
        <translation>Raw</translation>
    </message>
    <message>
        <source>口令</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>私钥写成 DER 或 PEM 时以此口令加密（PBKDF2-HMAC-SM3，SM4-CBC）</source>
        <translation>A private key written as DER or PEM is encrypted with this password (PBKDF2-HMAC-SM3, SM4-CBC)</translation>
    </message>
    <message>
        <source>明文私钥</source>
        <translation>No password</translation>
    </message>
    <message>
        <source>不设口令，把私钥以明文写成 PEM</source>
        <translation>Write the private key as PEM without a password, unencrypted</translation>
    </message>
    <message>
        <source>保存结果…</source>
        <translation>Save result…</translation>
    </message>
    <message>
        <source>PEM 存为文本，DER 存为其字节，原始形式存为十六进制文本</source>
        <translation>PEM is saved as text, DER as its bytes, the raw form as hexadecimal text</translation>
    </message>
    <message>
        <source>对象是加密的私钥，请输入它的口令：</source>
        <translation>The object is an encrypted private key; enter its password:</translation>
    </message>
    <message>
        <source>对象是加密的私钥，没有输入口令。</source>
        <translation>The object is an encrypted private key and no password was entered.</translation>
    </message>
    <message>
        <source>主公钥：</source>
        <translation>Master public key: </translation>
    </message>
    <message>
        <source>只有私钥以口令加密：请清空口令。</source>
        <translation>Only private keys are encrypted with a password: clear the password.</translation>
    </message>
    <message>
        <source>原始形式无法加密：请选 DER 或 PEM，或清空口令。</source>
        <translation>The raw form cannot be encrypted: choose DER or PEM, or clear the password.</translation>
    </message>
    <message>
        <source>私钥的 PEM 以口令加密：请输入口令，或勾选“明文私钥”。</source>
        <translation>The PEM of a private key is encrypted with a password: enter one, or tick "No password".</translation>
    </message>
    <message>
        <source>保存：转换结果</source>
        <translation>Save: conversion result</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>主公钥G1</source>
        <translation>Master public key G1</translation>
    </message>
    <message>
        <source>主公钥G2</source>
        <translation>Master public key G2</translation>
    </message>
    <message>
        <source>生成主密钥成功！</source>
        <translation>Master key pair generated!</translation>
    </message>
    <message>
        <source>生成主密钥失败！</source>
        <translation>Generating the master key pair failed!</translation>
    </message>
    <message>
        <source>系统参数的建立或检验出错</source>
        <translation>Setting up or checking the system parameters failed</translation>
    </message>
    <message>
        <source>用户ID</source>
        <translation>User ID</translation>
    </message>
    <message>
        <source>用户私钥hid01</source>
        <translation>User private key hid01</translation>
    </message>
    <message>
        <source>用户私钥hid02</source>
        <translation>User private key hid02</translation>
    </message>
    <message>
        <source>用户私钥hid03</source>
        <translation>User private key hid03</translation>
    </message>
    <message>
        <source>未设置主私钥！</source>
        <translation>No master private key is set!</translation>
    </message>
    <message>
        <source>计算成功！</source>
        <translation>Keys computed!</translation>
    </message>
    <message>
        <source>计算失败！</source>
        <translation>Computing the keys failed!</translation>
    </message>
    <message>
        <source>这个主私钥算不出此用户ID的私钥（t1 = 0），请换一个主私钥</source>
        <translation>This master private key yields no private key for this user ID (t1 = 0); use another master private key</translation>
    </message>
    <message>
        <source>替换已显示的主密钥？</source>
        <translation>Replace the master key shown?</translation>
    </message>
    <message>
        <source>新的主密钥对将替换框中的主私钥和主公钥；没有保存的主私钥从此丢失，用它算出的用户私钥也不再与新主公钥相配。</source>
        <translation>The new master key pair replaces the master private and public keys in the boxes; an unsaved master private key is lost, and the user private keys derived from it no longer match the new master public key.</translation>
    </message>
    <message>
        <source>替换</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>临时私钥r</source>
        <translation>Ephemeral secret r</translation>
    </message>
    <message>
        <source>临时公钥R</source>
        <translation>Ephemeral point R</translation>
    </message>
    <message>
        <source>对方用户ID</source>
        <translation>Peer's user ID</translation>
    </message>
    <message>
        <source>未设置主公钥！</source>
        <translation>No master public key is set!</translation>
    </message>
    <message>
        <source>执行成功！</source>
        <translation>Done!</translation>
    </message>
    <message>
        <source>执行失败！</source>
        <translation>Failed!</translation>
    </message>
    <message>
        <source>预处理出错</source>
        <translation>Preparing the exchange failed</translation>
    </message>
    <message>
        <source>己方临时私钥r</source>
        <translation>Own ephemeral secret r</translation>
    </message>
    <message>
        <source>发起方临时公钥R（RA）</source>
        <translation>Initiator's point R (RA)</translation>
    </message>
    <message>
        <source>发起方用户ID（IDA）</source>
        <translation>Initiator ID (IDA)</translation>
    </message>
    <message>
        <source>响应方用户ID（IDB）</source>
        <translation>Responder ID (IDB)</translation>
    </message>
    <message>
        <source>己方私钥（hid02）</source>
        <translation>Own private key (hid02)</translation>
    </message>
    <message>
        <source>响应方临时公钥R（RB）</source>
        <translation>Responder's point R (RB)</translation>
    </message>
    <message>
        <source>协商密钥（SKAorSKB）</source>
        <translation>Agreed key (SKAorSKB)</translation>
    </message>
    <message>
        <source>协商密钥长度（字节）</source>
        <translation>Agreed key length (bytes)</translation>
    </message>
    <message>
        <source>未设置协商密钥长度！</source>
        <translation>No agreed key length is set!</translation>
    </message>
    <message>
        <source>未设置临时私钥！</source>
        <translation>No ephemeral secret is set!</translation>
    </message>
    <message>
        <source>未设置RA！</source>
        <translation>RA is not set!</translation>
    </message>
    <message>
        <source>未设置RB！</source>
        <translation>RB is not set!</translation>
    </message>
    <message>
        <source>协商成功！</source>
        <translation>Key agreed!</translation>
    </message>
    <message>
        <source>协商失败！</source>
        <translation>Key agreement failed!</translation>
    </message>
    <message>
        <source>协商出错：私钥、r、RA、RB 或本方角色与对方不对应</source>
        <translation>Key agreement failed: the private key, r, RA, RB or this party's role does not match the peer's</translation>
    </message>
    <message>
        <source>发起方算出 SKA，响应方算出 SKB；协商成功时两者相同。</source>
        <translation>The initiator computes SKA, the responder SKB; when the agreement succeeds they are equal.</translation>
    </message>
    <message>
        <source>发起方：S1，须与响应方发来的 SB 相同；响应方：SB，发给发起方。</source>
        <translation>Initiator: S1, which must equal the SB the responder sent; responder: SB, to send to the initiator.</translation>
    </message>
    <message>
        <source>发起方：SA，发给响应方；响应方：S2，须与发起方发来的 SA 相同。</source>
        <translation>Initiator: SA, to send to the responder; responder: S2, which must equal the SA the initiator sent.</translation>
    </message>
    <message>
        <source>协商密钥长度应为 1 至 %1 字节，实为 %2（返回值 %3）。</source>
        <translation>The agreed key length must be 1 to %1 bytes; it is %2 (status %3).</translation>
    </message>
    <message>
        <source>输入</source>
        <translation>Input</translation>
    </message>
    <message>
        <source>输出</source>
        <translation>Output</translation>
    </message>
    <message>
        <source>加密成功！</source>
        <translation>Encrypted!</translation>
    </message>
    <message>
        <source>加密失败！</source>
        <translation>Encryption failed!</translation>
    </message>
    <message>
        <source>加密出错</source>
        <translation>Encryption failed</translation>
    </message>
    <message>
        <source>未设置用户私钥！</source>
        <translation>No user private key is set!</translation>
    </message>
    <message>
        <source>解密成功！</source>
        <translation>Decrypted!</translation>
    </message>
    <message>
        <source>解密失败！</source>
        <translation>Decryption failed!</translation>
    </message>
    <message>
        <source>密文的校验值不符：私钥、用户ID或加密模式与加密时不同，或密文有改动</source>
        <translation>The ciphertext's check value does not match: the private key, user ID or encryption mode differs from the encryption's, or the ciphertext was changed</translation>
    </message>
    <message>
        <source>原文</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>签名成功！</source>
        <translation>Signed!</translation>
    </message>
    <message>
        <source>签名失败！</source>
        <translation>Signing failed!</translation>
    </message>
    <message>
        <source>签名出错</source>
        <translation>Signing failed</translation>
    </message>
    <message>
        <source>未设置签名值！</source>
        <translation>No signature is set!</translation>
    </message>
    <message>
        <source>验证成功！</source>
        <translation>Signature verified!</translation>
    </message>
    <message>
        <source>验证失败！</source>
        <translation>Verification failed!</translation>
    </message>
    <message>
        <source>签名与主公钥、用户ID或原文不符，或签名有改动</source>
        <translation>The signature does not match the master public key, user ID or message, or it was changed</translation>
    </message>
    <message>
        <source>密钥</source>
        <translation>Key</translation>
    </message>
    <message>
        <source>封装成功！</source>
        <translation>Key encapsulated!</translation>
    </message>
    <message>
        <source>封装失败！</source>
        <translation>Encapsulation failed!</translation>
    </message>
    <message>
        <source>封装出错</source>
        <translation>Encapsulation failed</translation>
    </message>
    <message>
        <source>解封成功！</source>
        <translation>Key decapsulated!</translation>
    </message>
    <message>
        <source>解封失败！</source>
        <translation>Decapsulation failed!</translation>
    </message>
    <message>
        <source>解封出错</source>
        <translation>Decapsulation failed</translation>
    </message>
    <message>
        <source>先把“%1”保存为 %2（框上的“文件”→“保存到文件…”），再在同一文件夹中运行。</source>
        <translation>First save "%1" as %2 ("File" → "Save to file…" on the box), then run it in the same folder.</translation>
    </message>
    <message>
        <source>密钥已加密：sm9 从标准输入读口令，运行后输入口令并按回车。</source>
        <translation>The key is encrypted: sm9 reads the password from standard input; type it after starting and press Enter.</translation>
    </message>
    <message>
        <source>已把 sm9 命令复制到剪贴板。</source>
        <translation>The sm9 command was copied to the clipboard.</translation>
    </message>
    <message>
        <source>sm9 命令</source>
        <translation>sm9 command</translation>
    </message>
    <message>
        <source>再次复制</source>
        <translation>Copy again</translation>
    </message>
    <message>
        <source>打开：</source>
        <translation>Open: </translation>
    </message>
    <message>
        <source>所有文件 (*);;PEM (*.pem);;十六进制文本 (*.hex *.txt)</source>
        <translation>All files (*);;PEM (*.pem);;Hexadecimal text (*.hex *.txt)</translation>
    </message>
    <message>
        <source>无法读取文件！</source>
        <translation>Cannot read the file!</translation>
    </message>
    <message>
        <source>：</source>
        <translation>: </translation>
    </message>
    <message>
        <source>来自 </source>
        <translation>from </translation>
    </message>
    <message>
        <source>无法保存！</source>
        <translation>Cannot save!</translation>
    </message>
    <message>
        <source>保存：</source>
        <translation>Save: </translation>
    </message>
    <message>
        <source>PEM (*.pem);;所有文件 (*)</source>
        <translation>PEM (*.pem);;All files (*)</translation>
    </message>
    <message>
        <source>十六进制文本 (*.hex);;所有文件 (*)</source>
        <translation>Hexadecimal text (*.hex);;All files (*)</translation>
    </message>
    <message>
        <source>所有文件 (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>无法写入文件！</source>
        <translation>Cannot write the file!</translation>
    </message>
    <message>
        <source>复制命令</source>
        <translation>Copy command</translation>
    </message>
    <message>
        <source>把做同样运算的 sm9 命令行（含此页现有的值）复制到剪贴板</source>
        <translation>Copy the sm9 command line that does the same operation (with this page's values) to the clipboard</translation>
    </message>
    <message>
        <source>本方角色</source>
        <translation>Own role</translation>
    </message>
    <message>
        <source>发起方</source>
        <translation>Initiator</translation>
    </message>
    <message>
        <source>响应方</source>
        <translation>Responder</translation>
    </message>
    <message>
        <source>运算进度</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>运算结果</source>
        <translation>Result of the operation</translation>
    </message>
    <message>
        <source>以文本（UTF-8）显示</source>
        <translation>Show as text (UTF-8)</translation>
    </message>
    <message>
        <source>清除</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>从文件打开…</source>
        <translation>Open from file…</translation>
    </message>
    <message>
        <source>保存到文件…</source>
        <translation>Save to file…</translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
    <message>
        <source>，必填</source>
        <translation>, required</translation>
    </message>
    <message>
        <source>文本</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>文本：</source>
        <translation>Text: </translation>
    </message>
    <message>
        <source>按下：以文本（UTF-8）输入和显示；弹起：十六进制</source>
        <translation>Down: enter and show as text (UTF-8); up: hexadecimal</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>File</translation>
    </message>
    <message>
        <source>文件：</source>
        <translation>File: </translation>
    </message>
    <message>
        <source>从文件打开此框的值，或把它保存到文件</source>
        <translation>Open this box's value from a file, or save it to a file</translation>
    </message>
    <message>
        <source>无法切换为文本！</source>
        <translation>Cannot switch to text!</translation>
    </message>
    <message>
        <source>这 %1 字节不是 UTF-8 文本，只能以十六进制显示。</source>
        <translation>These %1 bytes are not UTF-8 text; they can only be shown as hexadecimal.</translation>
    </message>
    <message>
        <source>〔%1 字节，%2；内容太长，不在此显示〕
前 %3 字节：%4
后 %3 字节：%5
用“文件”→“保存到文件…”保存，右键“清除”后可重新输入。</source>
        <translation>[%1 bytes, %2; too long to show here]
First %3 bytes: %4
Last %3 bytes: %5
Save it with "File" → "Save to file…"; after "Clear" (right click) it can be typed again.</translation>
    </message>
    <message>
        <source>%1 字节（摘要）</source>
        <translation>%1 bytes (summary)</translation>
    </message>
    <message>
        <source>框中是摘要，运算用的是全部 %1 字节</source>
        <translation>The box shows a summary; the operation uses all %1 bytes</translation>
    </message>
    <message>
        <source>%1 字节</source>
        <translation>%1 bytes</translation>
    </message>
    <message>
        <source>文本的 UTF-8 字节（十六进制）：</source>
        <translation>The text's UTF-8 bytes (hexadecimal): </translation>
    </message>
    <message>
        <source>PEM 文本</source>
        <translation>PEM text</translation>
    </message>
    <message>
        <source>PEM 文本：确定时读出其中的对象（加密的私钥会询问口令）</source>
        <translation>PEM text: its object is read on OK (an encrypted private key asks for its password)</translation>
    </message>
    <message>
        <source>不是十六进制</source>
        <translation>not hexadecimal</translation>
    </message>
    <message>
        <source>，应为 %1</source>
        <translation>, %1 expected</translation>
    </message>
    <message>
        <source>应为 </source>
        <translation>Expected: </translation>
    </message>
    <message>
        <source> = 文本“%1”</source>
        <translation> = text "%1"</translation>
    </message>
    <message>
        <source>这些十六进制数字作为 UTF-8 文本读作：</source>
        <translation>These hexadecimal digits read as UTF-8 text: </translation>
    </message>
    <message>
        <source>，不是可读文本</source>
        <translation>, not readable text</translation>
    </message>
    <message>
        <source>这些字节不是可读的 UTF-8 文本；要输入文本，请按“文本”。</source>
        <translation>These bytes are not readable UTF-8 text; to enter text, press "Text".</translation>
    </message>
    <message>
        <source>，末尾有换行！</source>
        <translation>, ends in a line break!</translation>
    </message>
    <message>
        <source>此用户ID以换行结束，换行也算作ID的字节；多半是粘贴时带入的。</source>
        <translation>This user ID ends in a line break, which counts as a byte of the ID; it most likely came with a paste.</translation>
    </message>
    <message>
        <source>输入已更改 · </source>
        <translation>Input changed · </translation>
    </message>
    <message>
        <source>此结果是按之前的输入算出的；输入已更改，请再按“确定”。</source>
        <translation>This result was computed from the earlier input; the input has changed, press "OK" again.</translation>
    </message>
    <message>
        <source>加密模式：</source>
        <translation>Mode: </translation>
    </message>
    <message>
        <source>结合KDF</source>
        <translation>KDF + SM4</translation>
    </message>
    <message>
        <source>基于KDF</source>
        <translation>KDF stream</translation>
    </message>
    <message>
        <source>（在窗口下方选择，双方须一致）</source>
        <translation> (set below the pages; both parties must agree)</translation>
    </message>
    <message>
        <source>结果依次为 SKB、SB、S2</source>
        <translation>The results are SKB, SB, S2 in turn</translation>
    </message>
    <message>
        <source>结果依次为 SKA、S1、SA</source>
        <translation>The results are SKA, S1, SA in turn</translation>
    </message>
    <message>
        <source>（返回值 -1）</source>
        <translation> (status -1)</translation>
    </message>
    <message>
        <source>输出缓冲区不够大（返回值 1）。</source>
        <translation>The output buffer is too small (status 1).</translation>
    </message>
    <message>
        <source>有输入无法解码：点不在曲线上，或长度不对（返回值 2）。</source>
        <translation>An input cannot be decoded: a point is not on the curve, or a length is wrong (status 2).</translation>
    </message>
    <message>
        <source>返回值 %1。</source>
        <translation>Status %1.</translation>
    </message>
    <message>
        <source>已取消。</source>
        <translation>Cancelled.</translation>
    </message>
    <message>
        <source>运算的结果不写入。</source>
        <translation>The result of the operation is not written.</translation>
    </message>
    <message>
        <source>。</source>
        <translation>.</translation>
    </message>
    <message>
        <source>来自“生成主密钥”页</source>
        <translation>from the "Master key" page</translation>
    </message>
    <message>
        <source>来自“计算私钥”页（同一主密钥、此用户ID）</source>
        <translation>from the "User keys" page (the same master key, this user ID)</translation>
    </message>
    <message>
        <source>来自“加密”页的“输出”</source>
        <translation>from the "Output" of the "Encrypt" page</translation>
    </message>
    <message>
        <source>来自“签名”页的“签名值”</source>
        <translation>from the "Signature" of the "Sign" page</translation>
    </message>
    <message>
        <source>来自“封装”页的“封装”</source>
        <translation>from the "Encapsulation" box of the "Encapsulation" page</translation>
    </message>
    <message>
        <source>来自本方在“密钥交换预处理”页得到的 r</source>
        <translation>this party's r from the "Exchange setup" page</translation>
    </message>
    <message>
        <source>双方各自在“密钥交换预处理”页得到的 R</source>
        <translation>each party's R from its "Exchange setup" page</translation>
    </message>
    <message>
        <source>十进制字节数，1 至 64</source>
        <translation>a decimal byte count, 1 to 64</translation>
    </message>
    <message>
        <source>文本或十六进制，按框上方的“文本”切换</source>
        <translation>text or hexadecimal, switched with "Text" above the box</translation>
    </message>
    <message>
        <source>“%1”（输入%2）：%3。</source>
        <translation>"%1" (input%2): %3.</translation>
    </message>
    <message>
        <source>，可空</source>
        <translation>, optional</translation>
    </message>
    <message>
        <source>“%1”（输出）：按“确定”后写入。</source>
        <translation>"%1" (output): written after "OK".</translation>
    </message>
    <message>
        <source>同样的运算（复制命令）：</source>
        <translation>The same operation (Copy command):</translation>
    </message>
    <message>
        <source>本页的说明</source>
        <translation>About this page</translation>
    </message>
    <message>
        <source>（输入已更改）</source>
        <translation> (input changed)</translation>
    </message>
    <message>
        <source>生成主密钥</source>
        <translation>Master key</translation>
    </message>
    <message>
        <source>计算私钥</source>
        <translation>User keys</translation>
    </message>
    <message>
        <source>加密</source>
        <translation>Encrypt</translation>
    </message>
    <message>
        <source>解密</source>
        <translation>Decrypt</translation>
    </message>
    <message>
        <source>签名</source>
        <translation>Sign</translation>
    </message>
    <message>
        <source>验证</source>
        <translation>Verify</translation>
    </message>
    <message>
        <source>解封</source>
        <translation>Decapsulation</translation>
    </message>
    <message>
        <source>密钥交换预处理</source>
        <translation>Exchange setup</translation>
    </message>
    <message>
        <source>密钥交换</source>
        <translation>Key exchange</translation>
    </message>
    <message>
        <source>格式转换</source>
        <translation>Formats</translation>
    </message>
    <message>
        <source>加密模式</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>基于KDF：C2 为明文与 KDF 密钥流逐字节异或（序列密码方式）</source>
        <translation>KDF stream: C2 is the plaintext XORed byte by byte with a KDF key stream (a stream cipher)</translation>
    </message>
    <message>
        <source>结合KDF：C2 为以 KDF 导出的 128 位密钥做 SM4-ECB 分组加密的明文（填充到 16 字节的整数倍）</source>
        <translation>KDF + SM4: C2 is the plaintext (padded to a multiple of 16 bytes) encrypted with SM4-ECB under a 128-bit key derived with the KDF</translation>
    </message>
    <message>
        <source>运算过程</source>
        <translation>Trace</translation>
    </message>
    <message>
        <source>显示或隐藏上一次运算的过程（trace 各行）</source>
        <translation>Show or hide the steps of the last operation (the trace lines)</translation>
    </message>
    <message>
        <source>自检</source>
        <translation>Self-test</translation>
    </message>
    <message>
        <source>用标准中公布的示例和各算法的往返运算检查本程序</source>
        <translation>Check this program with the standards' published examples and a round trip of each algorithm</translation>
    </message>
    <message>
        <source>&amp;About quorvane...</source>
        <translation>&amp;About quorvane...</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>关闭 quorvane？</source>
        <translation>Close quorvane?</translation>
    </message>
    <message>
        <source>各页的密钥、输入和结果都不保存，关闭后即丢失。</source>
        <translation>The keys, inputs and results of the pages are not saved; they are lost on closing.</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>SM3 杂凑：GB/T 32905-2016 附录 A 的示例“abc”</source>
        <translation>SM3 hash: the example "abc" of GB/T 32905-2016 Appendix A</translation>
    </message>
    <message>
        <source>SM3 杂凑：附录 A 的示例“abcd”重复 16 次</source>
        <translation>SM3 hash: the Appendix A example "abcd" repeated 16 times</translation>
    </message>
    <message>
        <source>SM4 分组密码：GB/T 32907-2016 附录 A 的一个分组，加密再解密</source>
        <translation>SM4 block cipher: one block of GB/T 32907-2016 Appendix A, encrypted and decrypted</translation>
    </message>
    <message>
        <source>SM4 分组密码：附录 A 的分组加密 1,000,000 次再解密</source>
        <translation>SM4 block cipher: the Appendix A block encrypted 1,000,000 times and decrypted</translation>
    </message>
    <message>
        <source>SM9 签名示例（GM/T 0044-2016）：由主私钥算出所载 Alice 的签名私钥</source>
        <translation>SM9 signature example (GM/T 0044-2016): Alice's published signing key from the master private key</translation>
    </message>
    <message>
        <source>SM9 签名示例：所载签名验证通过，改动一位后不通过</source>
        <translation>SM9 signature example: the published signature verifies, and fails with one bit changed</translation>
    </message>
    <message>
        <source>SM9 密钥交换示例：Alice 以所载随机数得到所载协商密钥、SB 与 SA</source>
        <translation>SM9 key exchange example: Alice gets the published agreed key, SB and SA from the published random number</translation>
    </message>
    <message>
        <source>SM9 密钥交换示例：Bob 以所载随机数得到所载协商密钥、SB 与 SA</source>
        <translation>SM9 key exchange example: Bob gets the published agreed key, SB and SA from the published random number</translation>
    </message>
    <message>
        <source>SM9 密钥封装示例：Bob 由所载封装解出所载密钥</source>
        <translation>SM9 key encapsulation example: Bob recovers the published key from the published encapsulation</translation>
    </message>
    <message>
        <source>SM9 加密示例（基于KDF）：Bob 解密所载密文，得到原文</source>
        <translation>SM9 encryption example (KDF stream): Bob decrypts the published ciphertext to the message</translation>
    </message>
    <message>
        <source>SM9 加密示例（结合KDF，SM4）：Bob 解密所载密文，得到原文</source>
        <translation>SM9 encryption example (KDF + SM4): Bob decrypts the published ciphertext to the message</translation>
    </message>
    <message>
        <source>系统参数的双线性对 e(P1, P2) 等于其已知值</source>
        <translation>The pairing e(P1, P2) of the system parameters equals its known value</translation>
    </message>
    <message>
        <source>生成主密钥，计算 Alice 与 Bob 的用户私钥</source>
        <translation>Generate a master key pair and derive Alice's and Bob's user private keys</translation>
    </message>
    <message>
        <source>签名与验证；改动原文后验证不通过</source>
        <translation>Sign and verify; verification fails after the message is changed</translation>
    </message>
    <message>
        <source>加密与解密（基于KDF）；改动密文后解密失败</source>
        <translation>Encrypt and decrypt (KDF stream); decryption fails after the ciphertext is changed</translation>
    </message>
    <message>
        <source>加密与解密（结合KDF，SM4）；改动密文后解密失败</source>
        <translation>Encrypt and decrypt (KDF + SM4); decryption fails after the ciphertext is changed</translation>
    </message>
    <message>
        <source>密钥封装与解封，两边得到同一密钥</source>
        <translation>Encapsulate and decapsulate a key; both sides get the same key</translation>
    </message>
    <message>
        <source>密钥交换：发起方与响应方得到同一协商密钥，确认值一致</source>
        <translation>Key exchange: initiator and responder get the same agreed key and matching confirmation values</translation>
    </message>
    <message>
        <source>通过</source>
        <translation>passed</translation>
    </message>
    <message>
        <source>失败</source>
        <translation>failed</translation>
    </message>
    <message>
        <source>内容</source>
        <translation>Covers</translation>
    </message>
    <message>
        <source>正在运行…</source>
        <translation>Running…</translation>
    </message>
    <message>
        <source>全部 %1 项通过。</source>
        <translation>All %1 checks passed.</translation>
    </message>
    <message>
        <source>%1 项中 %2 项失败。</source>
        <translation>%2 of %1 checks failed.</translation>
    </message>
    <message>
        <source>%1格式错误！</source>
        <translation>%1 is malformed!</translation>
    </message>
    <message>
        <source>密钥交换</source>
        <comment>the label of the role selector</comment>
        <translation>Role</translation>
    </message>
    <message>
        <source>一致性测试</source>
        <translation>Conformance test</translation>
    </message>
    <message>
        <source>导出 sm9_api.h 接口的共享库（.so）</source>
        <translation>a shared library (.so) exporting the interface of sm9_api.h</translation>
    </message>
    <message>
        <source>可选：测试向量目录（默认使用内置的测试向量）</source>
        <translation>optional: a test vector folder (the built-in test vectors by default)</translation>
    </message>
    <message>
        <source>选择…</source>
        <translation>Choose…</translation>
    </message>
    <message>
        <source>开始测试</source>
        <translation>Run test</translation>
    </message>
    <message>
        <source>保存 JSON 报告…</source>
        <translation>Save JSON report…</translation>
    </message>
    <message>
        <source>全部结果</source>
        <translation>All results</translation>
    </message>
    <message>
        <source>全部文件</source>
        <translation>All files</translation>
    </message>
    <message>
        <source>全部标志</source>
        <translation>All flags</translation>
    </message>
    <message>
        <source>标志</source>
        <translation>Flags</translation>
    </message>
    <message>
        <source>期望</source>
        <translation>Expected</translation>
    </message>
    <message>
        <source>实际</source>
        <translation>Actual</translation>
    </message>
    <message>
        <source>判定</source>
        <translation>Verdict</translation>
    </message>
    <message>
        <source>说明</source>
        <translation>Comment</translation>
    </message>
    <message>
        <source>共享库:</source>
        <translation>Shared library:</translation>
    </message>
    <message>
        <source>向量目录:</source>
        <translation>Vector folder:</translation>
    </message>
    <message>
        <source>筛选:</source>
        <translation>Filter:</translation>
    </message>
    <message>
        <source>选择共享库</source>
        <translation>Choose the shared library</translation>
    </message>
    <message>
        <source>共享库 (*.so *.so.*);;所有文件 (*)</source>
        <translation>Shared libraries (*.so *.so.*);;All files (*)</translation>
    </message>
    <message>
        <source>选择测试向量目录</source>
        <translation>Choose the test vector folder</translation>
    </message>
    <message>
        <source>无法加载共享库：</source>
        <translation>Cannot load the shared library: </translation>
    </message>
    <message>
        <source>无法读取测试向量：</source>
        <translation>Cannot read the test vectors: </translation>
    </message>
    <message>
        <source>正在测试…</source>
        <translation>Testing…</translation>
    </message>
    <message>
        <source>无法运行：</source>
        <translation>Cannot run: </translation>
    </message>
    <message>
        <source>保存 JSON 报告</source>
        <translation>Save JSON report</translation>
    </message>
    <message>
        <source>无法写入 </source>
        <translation>Cannot write </translation>
    </message>
    <message>
        <source>一致性测试…</source>
        <translation>Conformance test…</translation>
    </message>
    <message>
        <source>密文文件太短：不足 96 字节。</source>
        <translation>The ciphertext file is too short: less than 96 bytes.</translation>
    </message>
    <message>
        <source>DER 密文的 EnType 为 %1，与所选的加密模式不同。</source>
        <translation>The DER ciphertext's EnType is %1, which differs from the selected encryption mode.</translation>
    </message>
    <message>
        <source>框中是大值的摘要；右键“清除”后可重新输入。</source>
        <translation>The box shows the summary of a large value; choose "Clear" from its context menu to type a new one.</translation>
    </message>
    <message>
        <source>没有选择保存结果的文件。</source>
        <translation>No file was chosen for the result.</translation>
    </message>
    <message>
        <source>已写入 %1</source>
        <translation>written to %1</translation>
    </message>
    <message>
        <source>%1 / %2 MB</source>
        <translation>%1 / %2 MB</translation>
    </message>
    <message>
        <source>文件在读取时变短了</source>
        <translation>the file became shorter while it was read</translation>
    </message>
    <message>
        <source>文件看来是 PEM 或十六进制文本；这样大的密文文件须为原始形式（C1‖C3‖C2）或 DER。</source>
        <translation>The file looks like PEM or hexadecimal text; a ciphertext file this large must be in the raw form (C1‖C3‖C2) or DER.</translation>
    </message>
    <message>
        <source>“%1”超过 64 KiB，写成命令行参数太长（一个参数最多 128 KiB），sm9 又不从文件读用户ID，所以此页没有可用的命令。</source>
        <translation>“%1” is over 64 KiB: too long for a command-line argument (at most 128 KiB each), and sm9 reads no user ID from a file, so there is no command for this page.</translation>
    </message>
    <message>
        <source>没有复制 sm9 命令。</source>
        <translation>No sm9 command was copied.</translation>
    </message>
    <message>
        <source>（这次运算没有写出过程：分段处理的大文件不记录运算过程。）</source>
        <translation>(This operation wrote no trace: a large file processed in pieces is not traced.)</translation>
    </message>
    <message>
        <source>“%1”写成命令行参数太长（一个参数最多 128 KiB），所以此页没有可用的命令。</source>
        <translation>“%1” is too long for a command-line argument (at most 128 KiB each), so there is no command for this page.</translation>
    </message>
</context>
<context>
    <name>sm9tools</name>
    <message>
        <source>object: %1 (%2)</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>form: %1, encrypted, %2</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>form: %1, %2</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>offset</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>tag</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>length</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>field</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>value</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>verdict</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>valid (the mode is not part of the raw form)</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>valid</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>valid: %1</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>invalid: %1</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>(secret, %1 bytes)</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>in G2</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>on the curve</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>in [1, N - 1]</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>EncryptedPrivateKeyInfo (PBES2: PBKDF2 with HMAC-SM3, %1 iterations; SM4-CBC) of %2</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>EncryptedPrivateKeyInfo (PBES2: PBKDF2 with HMAC-SM3, %1 iterations; SM4-CBC)</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>PrivateKeyInfo { 0, %1, OCTET STRING { SEQUENCE { %2, master public key } } }</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>SEQUENCE { key, master public key }</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>raw bytes</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>raw</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>encrypted</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>not encrypted</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>unknown</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>master public key</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>key with its master public key</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>version</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>algorithm</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>user key</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>key derivation (PBKDF2)</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>encryption scheme (SM4-CBC)</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>encryption algorithm (PBES2)</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>prf (hmacWithSM3)</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>prf parameters</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>salt</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>signature</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>ciphertext</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>the key</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>the object</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>the master public key</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>the key SEQUENCE</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>the IV</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>the SM9 algorithm</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>the algorithm parameters</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>the prf parameters</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>a master private key</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>a sign master public key (Ppub-s)</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>an encryption master public key (Ppub-e)</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>a signing key (hid 01)</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>an encryption key (hid 03)</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>a key-exchange key (hid 02)</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>a signature</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>a ciphertext</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>a key encapsulation</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>a G1 point (ppube, sign-key or enc)</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>a G2 point (ppubs, enc-key or exch-key)</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>an SM9 object</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>at offset %1: %2</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>%1: truncated, the length says %2 content bytes and %3 remain</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>%1: truncated inside the length</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>%1: truncated, the length is missing</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>%1 is missing: the input ends</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>%1: indefinite length (BER), DER needs a definite length</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>%1: expected %2, found %3</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>%1: a high tag number (%2) does not occur here</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>%1: a negative INTEGER</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>%1: an INTEGER without content</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>%1: larger than 2^31 - 1</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>%1: a BIT STRING without its count of unused bits</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>%1: a BIT STRING with %2 unused bits, a point has none</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>%1: not an uncompressed point (%2, expected 0x04)</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>no point form byte</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>form %1</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>%1 has a coordinate that is not below q</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>%1 is a point of the twist curve outside G2</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>%1 is the point at infinity</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>%1 is not a point on the twist curve</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>%1 is not a point on the curve</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>a NULL with content</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>an empty SEQUENCE</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>expected SEQUENCE, INTEGER or BIT STRING, found %1</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>a key SEQUENCE starts with ks (INTEGER) or a user key (BIT STRING)</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>a SEQUENCE that is none of the SM9 objects</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>h is %1 bytes, expected 32</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>h is not in [1, N - 1]</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>ks is not in [1, N - 1]</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>C3 is %1 bytes, expected 32</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>C2 of %1 bytes is not a whole number of SM4 blocks (EnType 1)</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>EnType %1 is unknown: only 0 (key stream) and 1 (SM4-ECB) are</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>EnType %1 (%2) is not supported: only 0 (key stream) and 1 (SM4-ECB) are</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>this is a master key (ks), not %1</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>this is %1, not %2</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>an INTEGER (a master private key), not %1</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>an encrypted private key, not %1</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>a private key with its master public key, not %1</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>a master key under the key-exchange algorithm</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>the master public key does not belong to ks</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>PrivateKeyInfo version %1, only 0 is supported</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>the key file asks for %1 PBKDF2 iterations; at most %2 are accepted</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>more than 2^32</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>an iteration count of 0</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>an empty salt</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>%1 is %2 bytes (%3 hex digits), got %4</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>%1 is at least 96 bytes (C1 || C3 || C2), got %2</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>neither PEM nor DER, and raw bytes (%1) do not say what they are: give --type</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>the input is empty</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>the key is encrypted and needs its password</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>wrong password or damaged key file</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>PEM: a character that is not base64 in the body</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>PEM: line %1 is an encapsulated header, which is not supported</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>PEM: the END line is missing</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>PEM: the base64 body does not decode</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>PEM: the base64 body is empty or not a whole number of 4-character groups</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>PEM: the base64 body is not in its canonical form</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>PEM: the first line is not -----BEGIN &lt;label&gt;-----</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>PEM: the label %1 does not match the key's algorithm</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>PEM: the label '%1' is not one of an SM9 object</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>PEM: the last line is not -----END %1-----</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>PEM: the label says %1, the content is %2</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>%1 has no PEM form: give --type</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>a PKCS#8 key carries its master public key: give %1</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Ppub-s or Ppub-e</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>%1 goes with a private key, not %2</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>%1 is not the master public key of this master private key</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>%1 is not the master public key that the key carries</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>%1: %2 goes with %3</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>only a private key is written encrypted</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>nothing to encode</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>unknown form</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>SM4-CBC encryption failed</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>the curve cannot be set up</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>the random source failed</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>this ks has a 32-byte DER INTEGER, which would read back as the raw form: write it raw or with its master public key (PKCS#8)</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>a DER ciphertext of a message of %1 bytes would need lengths longer than 4 bytes, which DER readers here refuse: write it raw</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>a DER ciphertext names its mode (EnType): give --mode kdf|sm4</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>a master public key is 128 bytes (Ppub-s) or 64 bytes (Ppub-e), got %1</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>the master public key: %1</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>an OBJECT IDENTIFIER arc padded with a leading 0x80 byte</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>an OBJECT IDENTIFIER arc larger than 64 bits</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>an OBJECT IDENTIFIER whose last arc is cut short</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>an empty OBJECT IDENTIFIER</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>%1 exists (give --force to replace it)</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>%1 is a directory</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>%1 is a symbolic link: give the path of the file itself</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>cannot create a temporary file in %1: %2</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>cannot create a temporary file in %1</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>cannot create a file in %1: %2</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>cannot set the mode of %1: %2</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>cannot check %1: %2</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>'%1' names no file</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>the %1</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>%1: %2</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>(%1 bytes)</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>(decrypted) %1</source>
        <translation type="unfinished" />
    </message>
</context>
</TS>
