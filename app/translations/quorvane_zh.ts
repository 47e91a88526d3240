<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>quorvane</name>
    <message>
        <source>About quorvane</source>
        <translation>关于 quorvane</translation>
    </message>
    <message>
        <source>quorvane, Version %1</source>
        <translation>quorvane，版本 %1</translation>
    </message>
    <message>
        <source>SM9 标识密码工具 (GM/T 0044-2016)</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>%1 个十六进制数字（%2 字节）</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>应为十六进制数字，第 %1 个字符不是。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>要输入文本，请按框上方的“文本”。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>十六进制数字应成对（每字节两个），实有 %1 个。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>系统参数的建立出错。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>“%1”中的密钥已加密，请输入它的口令：</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>“%1”中的密钥已加密，需要口令！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>没有输入口令，密钥未打开。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>无法打开“%1”中的密钥！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>口令不对，或密钥文件已损坏。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>读作 %1 时：%2</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>密文的加密模式与所选的不同！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>DER 密文的 EnType 为 %1（%2），所选的加密模式是 %3。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>此框为空，应为 PEM 文本，或 DER 或原始形式的十六进制。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>此框为空</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>“%1”读作 0</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>应为 1 至 %1 的十进制字节数，%2。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>此框为空。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>应为 %1，实有 %2 个。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>此框为空，应为 %1。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>此框为空，应为十六进制数字，至少 1 字节。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>“%1”所带的主公钥与“%2”不同！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>密钥文件所带的主公钥，须与本页所用的主公钥相同。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>对象（PEM 文本，或 DER、原始形式的十六进制）</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>主公钥（私钥写成 DER 或 PEM 时随之写入）</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>检查</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>结果</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>转换</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>对象</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>未设置对象！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>主公钥</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>转换成功！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>转换失败！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>系统参数的建立出错</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>主私钥</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>签名主公钥</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>加密主公钥</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>签名私钥</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>加密私钥</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>密钥交换私钥</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>签名值</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>密文</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>封装</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>类型</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>自动</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>原始形式的字节不说明自己是什么时，在此选择</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>转换为</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>原始</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>口令</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>私钥写成 DER 或 PEM 时以此口令加密（PBKDF2-HMAC-SM3，SM4-CBC）</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>明文私钥</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>不设口令，把私钥以明文写成 PEM</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>保存结果…</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>PEM 存为文本，DER 存为其字节，原始形式存为十六进制文本</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>对象是加密的私钥，请输入它的口令：</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>对象是加密的私钥，没有输入口令。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>主公钥：</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>只有私钥以口令加密：请清空口令。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>原始形式无法加密：请选 DER 或 PEM，或清空口令。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>私钥的 PEM 以口令加密：请输入口令，或勾选“明文私钥”。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>保存：转换结果</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>主公钥G1</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>主公钥G2</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>生成主密钥成功！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>生成主密钥失败！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>系统参数的建立或检验出错</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>用户ID</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>用户私钥hid01</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>用户私钥hid02</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>用户私钥hid03</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>未设置主私钥！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>计算成功！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>计算失败！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>这个主私钥算不出此用户ID的私钥（t1 = 0），请换一个主私钥</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>替换已显示的主密钥？</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>新的主密钥对将替换框中的主私钥和主公钥；没有保存的主私钥从此丢失，用它算出的用户私钥也不再与新主公钥相配。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>替换</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>临时私钥r</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>临时公钥R</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>对方用户ID</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>未设置主公钥！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>执行成功！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>执行失败！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>预处理出错</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>己方临时私钥r</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>发起方临时公钥R（RA）</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>发起方用户ID（IDA）</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>响应方用户ID（IDB）</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>己方私钥（hid02）</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>响应方临时公钥R（RB）</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>协商密钥（SKAorSKB）</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>协商密钥长度（字节）</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>未设置协商密钥长度！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>未设置临时私钥！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>未设置RA！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>未设置RB！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>协商成功！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>协商失败！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>协商出错：私钥、r、RA、RB 或本方角色与对方不对应</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>发起方算出 SKA，响应方算出 SKB；协商成功时两者相同。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>发起方：S1，须与响应方发来的 SB 相同；响应方：SB，发给发起方。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>发起方：SA，发给响应方；响应方：S2，须与发起方发来的 SA 相同。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>协商密钥长度应为 1 至 %1 字节，实为 %2（返回值 %3）。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>输入</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>输出</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>加密成功！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>加密失败！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>加密出错</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>未设置用户私钥！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>解密成功！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>解密失败！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>密文的校验值不符：私钥、用户ID或加密模式与加密时不同，或密文有改动</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>原文</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>签名成功！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>签名失败！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>签名出错</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>未设置签名值！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>验证成功！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>验证失败！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>签名与主公钥、用户ID或原文不符，或签名有改动</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>密钥</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>封装成功！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>封装失败！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>封装出错</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>解封成功！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>解封失败！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>解封出错</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>先把“%1”保存为 %2（框上的“文件”→“保存到文件…”），再在同一文件夹中运行。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>密钥已加密：sm9 从标准输入读口令，运行后输入口令并按回车。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>已把 sm9 命令复制到剪贴板。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>sm9 命令</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>再次复制</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>打开：</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>所有文件 (*);;PEM (*.pem);;十六进制文本 (*.hex *.txt)</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>无法读取文件！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>：</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>来自 </source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>无法保存！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>保存：</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>PEM (*.pem);;所有文件 (*)</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>十六进制文本 (*.hex);;所有文件 (*)</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>所有文件 (*)</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>无法写入文件！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>复制命令</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>把做同样运算的 sm9 命令行（含此页现有的值）复制到剪贴板</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>本方角色</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>发起方</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>响应方</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>运算进度</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>运算结果</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>以文本（UTF-8）显示</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>清除</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>从文件打开…</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>保存到文件…</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>，</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>，必填</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>文本</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>文本：</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>按下：以文本（UTF-8）输入和显示；弹起：十六进制</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>文件</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>文件：</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>从文件打开此框的值，或把它保存到文件</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>无法切换为文本！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>这 %1 字节不是 UTF-8 文本，只能以十六进制显示。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>〔%1 字节，%2；内容太长，不在此显示〕
前 %3 字节：%4
后 %3 字节：%5
用“文件”→“保存到文件…”保存，右键“清除”后可重新输入。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>%1 字节（摘要）</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>框中是摘要，运算用的是全部 %1 字节</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>%1 字节</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>文本的 UTF-8 字节（十六进制）：</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>PEM 文本</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>PEM 文本：确定时读出其中的对象（加密的私钥会询问口令）</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>不是十六进制</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>，应为 %1</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>应为 </source>
        <translation type="unfinished" />
    </message>
    <message>
        <source> = 文本“%1”</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>这些十六进制数字作为 UTF-8 文本读作：</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>，不是可读文本</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>这些字节不是可读的 UTF-8 文本；要输入文本，请按“文本”。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>，末尾有换行！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>此用户ID以换行结束，换行也算作ID的字节；多半是粘贴时带入的。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>输入已更改 · </source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>此结果是按之前的输入算出的；输入已更改，请再按“确定”。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>加密模式：</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>结合KDF</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>基于KDF</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>（在窗口下方选择，双方须一致）</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>结果依次为 SKB、SB、S2</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>结果依次为 SKA、S1、SA</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>（返回值 -1）</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>输出缓冲区不够大（返回值 1）。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>有输入无法解码：点不在曲线上，或长度不对（返回值 2）。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>返回值 %1。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>已取消。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>运算的结果不写入。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>来自“生成主密钥”页</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>来自“计算私钥”页（同一主密钥、此用户ID）</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>来自“加密”页的“输出”</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>来自“签名”页的“签名值”</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>来自“封装”页的“封装”</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>来自本方在“密钥交换预处理”页得到的 r</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>双方各自在“密钥交换预处理”页得到的 R</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>十进制字节数，1 至 64</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>文本或十六进制，按框上方的“文本”切换</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>“%1”（输入%2）：%3。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>，可空</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>“%1”（输出）：按“确定”后写入。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>同样的运算（复制命令）：</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>本页的说明</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>（输入已更改）</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>生成主密钥</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>计算私钥</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>加密</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>解密</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>签名</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>验证</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>解封</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>密钥交换预处理</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>密钥交换</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>格式转换</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>加密模式</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>基于KDF：C2 为明文与 KDF 密钥流逐字节异或（序列密码方式）</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>结合KDF：C2 为以 KDF 导出的 128 位密钥做 SM4-ECB 分组加密的明文（填充到 16 字节的整数倍）</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>运算过程</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>显示或隐藏上一次运算的过程（trace 各行）</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>自检</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>用标准中公布的示例和各算法的往返运算检查本程序</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>&amp;About quorvane...</source>
        <translation>关于 quorvane(&amp;A)…</translation>
    </message>
    <message>
        <source>复制</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>清空</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>关闭 quorvane？</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>各页的密钥、输入和结果都不保存，关闭后即丢失。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>关闭</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>SM3 杂凑：GB/T 32905-2016 附录 A 的示例“abc”</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>SM3 杂凑：附录 A 的示例“abcd”重复 16 次</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>SM4 分组密码：GB/T 32907-2016 附录 A 的一个分组，加密再解密</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>SM4 分组密码：附录 A 的分组加密 1,000,000 次再解密</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>SM9 签名示例（GM/T 0044-2016）：由主私钥算出所载 Alice 的签名私钥</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>SM9 签名示例：所载签名验证通过，改动一位后不通过</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>SM9 密钥交换示例：Alice 以所载随机数得到所载协商密钥、SB 与 SA</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>SM9 密钥交换示例：Bob 以所载随机数得到所载协商密钥、SB 与 SA</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>SM9 密钥封装示例：Bob 由所载封装解出所载密钥</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>SM9 加密示例（基于KDF）：Bob 解密所载密文，得到原文</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>SM9 加密示例（结合KDF，SM4）：Bob 解密所载密文，得到原文</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>系统参数的双线性对 e(P1, P2) 等于其已知值</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>生成主密钥，计算 Alice 与 Bob 的用户私钥</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>签名与验证；改动原文后验证不通过</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>加密与解密（基于KDF）；改动密文后解密失败</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>加密与解密（结合KDF，SM4）；改动密文后解密失败</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>密钥封装与解封，两边得到同一密钥</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>密钥交换：发起方与响应方得到同一协商密钥，确认值一致</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>通过</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>失败</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>内容</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>正在运行…</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>全部 %1 项通过。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>%1 项中 %2 项失败。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>%1格式错误！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>密钥交换</source>
        <comment>the label of the role selector</comment>
        <translation type="unfinished" />
    </message>
    <message>
        <source>一致性测试</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>导出 sm9_api.h 接口的共享库（.so）</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>可选：测试向量目录（默认使用内置的测试向量）</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>选择…</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>开始测试</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>保存 JSON 报告…</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>全部结果</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>全部文件</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>全部标志</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>标志</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>期望</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>实际</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>判定</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>说明</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>共享库:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>向量目录:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>筛选:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>选择共享库</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>共享库 (*.so *.so.*);;所有文件 (*)</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>选择测试向量目录</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>无法加载共享库：</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>无法读取测试向量：</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>正在测试…</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>无法运行：</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>保存 JSON 报告</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>无法写入 </source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>一致性测试…</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>文件在读取时变短了</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>密文文件太短：不足 96 字节。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>DER 密文的 EnType 为 %1，与所选的加密模式不同。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>框中是大值的摘要；右键“清除”后可重新输入。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>没有选择保存结果的文件。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>已写入 %1</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>%1 / %2 MB</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>文件看来是 PEM 或十六进制文本；这样大的密文文件须为原始形式（C1‖C3‖C2）或 DER。</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>sm9tools</name>
    <message>
        <source>object: %1 (%2)</source>
        <translation>对象：%1（%2）</translation>
    </message>
    <message>
        <source>form: %1, encrypted, %2</source>
        <translation>形式：%1，已加密，%2</translation>
    </message>
    <message>
        <source>form: %1, %2</source>
        <translation>形式：%1，%2</translation>
    </message>
    <message>
        <source>offset</source>
        <translation>偏移</translation>
    </message>
    <message>
        <source>tag</source>
        <translation>标签</translation>
    </message>
    <message>
        <source>length</source>
        <translation>长度</translation>
    </message>
    <message>
        <source>field</source>
        <translation>字段</translation>
    </message>
    <message>
        <source>value</source>
        <translation>值</translation>
    </message>
    <message>
        <source>verdict</source>
        <translation>结论</translation>
    </message>
    <message>
        <source>valid (the mode is not part of the raw form)</source>
        <translation>有效（原始形式不含加密模式）</translation>
    </message>
    <message>
        <source>valid</source>
        <translation>有效</translation>
    </message>
    <message>
        <source>valid: %1</source>
        <translation>有效：%1</translation>
    </message>
    <message>
        <source>invalid: %1</source>
        <translation>无效：%1</translation>
    </message>
    <message>
        <source>(secret, %1 bytes)</source>
        <translation>（机密，%1 字节）</translation>
    </message>
    <message>
        <source>in G2</source>
        <translation>属于 G2</translation>
    </message>
    <message>
        <source>on the curve</source>
        <translation>在曲线上</translation>
    </message>
    <message>
        <source>in [1, N - 1]</source>
        <translation>在 [1, N - 1] 内</translation>
    </message>
    <message>
        <source>EncryptedPrivateKeyInfo (PBES2: PBKDF2 with HMAC-SM3, %1 iterations; SM4-CBC) of %2</source>
        <translation>EncryptedPrivateKeyInfo（PBES2：PBKDF2 与 HMAC-SM3，%1 次迭代；SM4-CBC），内含 %2</translation>
    </message>
    <message>
        <source>EncryptedPrivateKeyInfo (PBES2: PBKDF2 with HMAC-SM3, %1 iterations; SM4-CBC)</source>
        <translation>EncryptedPrivateKeyInfo（PBES2：PBKDF2 与 HMAC-SM3，%1 次迭代；SM4-CBC）</translation>
    </message>
    <message>
        <source>PrivateKeyInfo { 0, %1, OCTET STRING { SEQUENCE { %2, master public key } } }</source>
        <translation>PrivateKeyInfo { 0, %1, OCTET STRING { SEQUENCE { %2, 主公钥 } } }</translation>
    </message>
    <message>
        <source>SEQUENCE { key, master public key }</source>
        <translation>SEQUENCE { 私钥, 主公钥 }</translation>
    </message>
    <message>
        <source>raw bytes</source>
        <translation>原始字节</translation>
    </message>
    <message>
        <source>raw</source>
        <translation>原始</translation>
    </message>
    <message>
        <source>encrypted</source>
        <translation>已加密</translation>
    </message>
    <message>
        <source>not encrypted</source>
        <translation>未加密</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>master public key</source>
        <translation>主公钥</translation>
    </message>
    <message>
        <source>key with its master public key</source>
        <translation>私钥及其主公钥</translation>
    </message>
    <message>
        <source>version</source>
        <translation>版本</translation>
    </message>
    <message>
        <source>algorithm</source>
        <translation>算法</translation>
    </message>
    <message>
        <source>user key</source>
        <translation>用户私钥</translation>
    </message>
    <message>
        <source>key derivation (PBKDF2)</source>
        <translation>密钥派生（PBKDF2）</translation>
    </message>
    <message>
        <source>encryption scheme (SM4-CBC)</source>
        <translation>加密方案（SM4-CBC）</translation>
    </message>
    <message>
        <source>encryption algorithm (PBES2)</source>
        <translation>加密算法（PBES2）</translation>
    </message>
    <message>
        <source>prf (hmacWithSM3)</source>
        <translation>伪随机函数（hmacWithSM3）</translation>
    </message>
    <message>
        <source>prf parameters</source>
        <translation>伪随机函数的参数</translation>
    </message>
    <message>
        <source>salt</source>
        <translation>盐值</translation>
    </message>
    <message>
        <source>signature</source>
        <translation>签名值</translation>
    </message>
    <message>
        <source>ciphertext</source>
        <translation>密文</translation>
    </message>
    <message>
        <source>the key</source>
        <translation>私钥</translation>
    </message>
    <message>
        <source>the object</source>
        <translation>对象</translation>
    </message>
    <message>
        <source>the master public key</source>
        <translation>主公钥</translation>
    </message>
    <message>
        <source>the key SEQUENCE</source>
        <translation>私钥的 SEQUENCE</translation>
    </message>
    <message>
        <source>the IV</source>
        <translation>初始向量</translation>
    </message>
    <message>
        <source>the SM9 algorithm</source>
        <translation>SM9 算法</translation>
    </message>
    <message>
        <source>the algorithm parameters</source>
        <translation>算法参数</translation>
    </message>
    <message>
        <source>the prf parameters</source>
        <translation>伪随机函数的参数</translation>
    </message>
    <message>
        <source>a master private key</source>
        <translation>主私钥</translation>
    </message>
    <message>
        <source>a sign master public key (Ppub-s)</source>
        <translation>签名主公钥（Ppub-s）</translation>
    </message>
    <message>
        <source>an encryption master public key (Ppub-e)</source>
        <translation>加密主公钥（Ppub-e）</translation>
    </message>
    <message>
        <source>a signing key (hid 01)</source>
        <translation>签名私钥（hid 01）</translation>
    </message>
    <message>
        <source>an encryption key (hid 03)</source>
        <translation>加密私钥（hid 03）</translation>
    </message>
    <message>
        <source>a key-exchange key (hid 02)</source>
        <translation>密钥交换私钥（hid 02）</translation>
    </message>
    <message>
        <source>a signature</source>
        <translation>签名值</translation>
    </message>
    <message>
        <source>a ciphertext</source>
        <translation>密文</translation>
    </message>
    <message>
        <source>a key encapsulation</source>
        <translation>密钥封装</translation>
    </message>
    <message>
        <source>a G1 point (ppube, sign-key or enc)</source>
        <translation>G1 点（ppube、sign-key 或 enc）</translation>
    </message>
    <message>
        <source>a G2 point (ppubs, enc-key or exch-key)</source>
        <translation>G2 点（ppubs、enc-key 或 exch-key）</translation>
    </message>
    <message>
        <source>an SM9 object</source>
        <translation>SM9 对象</translation>
    </message>
    <message>
        <source>at offset %1: %2</source>
        <translation>偏移 %1 处：%2</translation>
    </message>
    <message>
        <source>%1: truncated, the length says %2 content bytes and %3 remain</source>
        <translation>%1：数据不完整，长度说内容有 %2 字节，只剩 %3 字节</translation>
    </message>
    <message>
        <source>%1: truncated inside the length</source>
        <translation>%1：长度字段不完整</translation>
    </message>
    <message>
        <source>%1: truncated, the length is missing</source>
        <translation>%1：数据不完整，缺少长度</translation>
    </message>
    <message>
        <source>%1 is missing: the input ends</source>
        <translation>缺少%1：输入已结束</translation>
    </message>
    <message>
        <source>%1: indefinite length (BER), DER needs a definite length</source>
        <translation>%1：不定长度（BER），DER 须为确定长度</translation>
    </message>
    <message>
        <source>%1: expected %2, found %3</source>
        <translation>%1：应为 %2，实为 %3</translation>
    </message>
    <message>
        <source>%1: a high tag number (%2) does not occur here</source>
        <translation>%1：此处不应出现高位标签号（%2）</translation>
    </message>
    <message>
        <source>%1: a negative INTEGER</source>
        <translation>%1：INTEGER 为负数</translation>
    </message>
    <message>
        <source>%1: an INTEGER without content</source>
        <translation>%1：INTEGER 没有内容</translation>
    </message>
    <message>
        <source>%1: larger than 2^31 - 1</source>
        <translation>%1：大于 2^31 - 1</translation>
    </message>
    <message>
        <source>%1: a BIT STRING without its count of unused bits</source>
        <translation>%1：BIT STRING 缺少未用位数</translation>
    </message>
    <message>
        <source>%1: a BIT STRING with %2 unused bits, a point has none</source>
        <translation>%1：BIT STRING 有 %2 个未用位，点不应有</translation>
    </message>
    <message>
        <source>%1: not an uncompressed point (%2, expected 0x04)</source>
        <translation>%1：不是未压缩形式的点（%2，应为 0x04）</translation>
    </message>
    <message>
        <source>no point form byte</source>
        <translation>没有表示点的形式的字节</translation>
    </message>
    <message>
        <source>form %1</source>
        <translation>形式字节 %1</translation>
    </message>
    <message>
        <source>%1 has a coordinate that is not below q</source>
        <translation>%1有一个坐标不小于 q</translation>
    </message>
    <message>
        <source>%1 is a point of the twist curve outside G2</source>
        <translation>%1是扭曲线上 G2 之外的点</translation>
    </message>
    <message>
        <source>%1 is the point at infinity</source>
        <translation>%1是无穷远点</translation>
    </message>
    <message>
        <source>%1 is not a point on the twist curve</source>
        <translation>%1不是扭曲线上的点</translation>
    </message>
    <message>
        <source>%1 is not a point on the curve</source>
        <translation>%1不是曲线上的点</translation>
    </message>
    <message>
        <source>a NULL with content</source>
        <translation>NULL 带有内容</translation>
    </message>
    <message>
        <source>an empty SEQUENCE</source>
        <translation>SEQUENCE 为空</translation>
    </message>
    <message>
        <source>expected SEQUENCE, INTEGER or BIT STRING, found %1</source>
        <translation>应为 SEQUENCE、INTEGER 或 BIT STRING，实为 %1</translation>
    </message>
    <message>
        <source>a key SEQUENCE starts with ks (INTEGER) or a user key (BIT STRING)</source>
        <translation>私钥的 SEQUENCE 应以 ks（INTEGER）或用户私钥（BIT STRING）开始</translation>
    </message>
    <message>
        <source>a SEQUENCE that is none of the SM9 objects</source>
        <translation>此 SEQUENCE 不是任何一种 SM9 对象</translation>
    </message>
    <message>
        <source>h is %1 bytes, expected 32</source>
        <translation>h 为 %1 字节，应为 32 字节</translation>
    </message>
    <message>
        <source>h is not in [1, N - 1]</source>
        <translation>h 不在 [1, N - 1] 内</translation>
    </message>
    <message>
        <source>ks is not in [1, N - 1]</source>
        <translation>ks 不在 [1, N - 1] 内</translation>
    </message>
    <message>
        <source>C3 is %1 bytes, expected 32</source>
        <translation>C3 为 %1 字节，应为 32 字节</translation>
    </message>
    <message>
        <source>C2 of %1 bytes is not a whole number of SM4 blocks (EnType 1)</source>
        <translation>C2 为 %1 字节，不是整数个 SM4 分组（EnType 1）</translation>
    </message>
    <message>
        <source>EnType %1 is unknown: only 0 (key stream) and 1 (SM4-ECB) are</source>
        <translation>EnType %1 未知：只支持 0（密钥流）和 1（SM4-ECB）</translation>
    </message>
    <message>
        <source>EnType %1 (%2) is not supported: only 0 (key stream) and 1 (SM4-ECB) are</source>
        <translation>EnType %1（%2）不受支持：只支持 0（密钥流）和 1（SM4-ECB）</translation>
    </message>
    <message>
        <source>this is a master key (ks), not %1</source>
        <translation>这是主私钥（ks），不是%1</translation>
    </message>
    <message>
        <source>this is %1, not %2</source>
        <translation>这是%1，不是%2</translation>
    </message>
    <message>
        <source>an INTEGER (a master private key), not %1</source>
        <translation>这是 INTEGER（主私钥），不是%1</translation>
    </message>
    <message>
        <source>an encrypted private key, not %1</source>
        <translation>这是加密的私钥，不是%1</translation>
    </message>
    <message>
        <source>a private key with its master public key, not %1</source>
        <translation>这是带主公钥的私钥，不是%1</translation>
    </message>
    <message>
        <source>a master key under the key-exchange algorithm</source>
        <translation>密钥交换算法下的主私钥</translation>
    </message>
    <message>
        <source>the master public key does not belong to ks</source>
        <translation>主公钥与 ks 不对应</translation>
    </message>
    <message>
        <source>PrivateKeyInfo version %1, only 0 is supported</source>
        <translation>PrivateKeyInfo 的版本为 %1，只支持 0</translation>
    </message>
    <message>
        <source>the key file asks for %1 PBKDF2 iterations; at most %2 are accepted</source>
        <translation>密钥文件要求 %1 次 PBKDF2 迭代；至多接受 %2 次</translation>
    </message>
    <message>
        <source>more than 2^32</source>
        <translation>超过 2^32</translation>
    </message>
    <message>
        <source>an iteration count of 0</source>
        <translation>迭代次数为 0</translation>
    </message>
    <message>
        <source>an empty salt</source>
        <translation>盐值为空</translation>
    </message>
    <message>
        <source>%1 is %2 bytes (%3 hex digits), got %4</source>
        <translation>%1应为 %2 字节（%3 个十六进制数字），实为 %4 字节</translation>
    </message>
    <message>
        <source>%1 is at least 96 bytes (C1 || C3 || C2), got %2</source>
        <translation>%1至少为 96 字节（C1 || C3 || C2），实为 %2 字节</translation>
    </message>
    <message>
        <source>neither PEM nor DER, and raw bytes (%1) do not say what they are: give --type</source>
        <translation>既不是 PEM 也不是 DER，原始形式的 %1 字节说明不了自己是什么：请选择类型</translation>
    </message>
    <message>
        <source>the input is empty</source>
        <translation>输入为空</translation>
    </message>
    <message>
        <source>the key is encrypted and needs its password</source>
        <translation>私钥已加密，需要口令</translation>
    </message>
    <message>
        <source>wrong password or damaged key file</source>
        <translation>口令不对，或密钥文件已损坏</translation>
    </message>
    <message>
        <source>PEM: a character that is not base64 in the body</source>
        <translation>PEM：正文中有不是 base64 的字符</translation>
    </message>
    <message>
        <source>PEM: line %1 is an encapsulated header, which is not supported</source>
        <translation>PEM：第 %1 行是封装头，不受支持</translation>
    </message>
    <message>
        <source>PEM: the END line is missing</source>
        <translation>PEM：缺少 END 行</translation>
    </message>
    <message>
        <source>PEM: the base64 body does not decode</source>
        <translation>PEM：base64 正文无法解码</translation>
    </message>
    <message>
        <source>PEM: the base64 body is empty or not a whole number of 4-character groups</source>
        <translation>PEM：base64 正文为空，或不是整数个 4 字符组</translation>
    </message>
    <message>
        <source>PEM: the base64 body is not in its canonical form</source>
        <translation>PEM：base64 正文不是规范形式</translation>
    </message>
    <message>
        <source>PEM: the first line is not -----BEGIN &lt;label&gt;-----</source>
        <translation>PEM：第一行不是 -----BEGIN &lt;标签&gt;-----</translation>
    </message>
    <message>
        <source>PEM: the label %1 does not match the key's algorithm</source>
        <translation>PEM：标签 %1 与密钥的算法不符</translation>
    </message>
    <message>
        <source>PEM: the label '%1' is not one of an SM9 object</source>
        <translation>PEM：标签“%1”不是 SM9 对象的标签</translation>
    </message>
    <message>
        <source>PEM: the last line is not -----END %1-----</source>
        <translation>PEM：最后一行不是 -----END %1-----</translation>
    </message>
    <message>
        <source>PEM: the label says %1, the content is %2</source>
        <translation>PEM：标签说%1，内容却%2</translation>
    </message>
    <message>
        <source>%1 has no PEM form: give --type</source>
        <translation>%1没有 PEM 形式：请选择类型</translation>
    </message>
    <message>
        <source>a PKCS#8 key carries its master public key: give %1</source>
        <translation>PKCS#8 形式的私钥带有主公钥：请给出 %1</translation>
    </message>
    <message>
        <source>Ppub-s or Ppub-e</source>
        <translation>Ppub-s 或 Ppub-e</translation>
    </message>
    <message>
        <source>%1 goes with a private key, not %2</source>
        <translation>%1只随私钥写入，不随%2</translation>
    </message>
    <message>
        <source>%1 is not the master public key of this master private key</source>
        <translation>%1不是此主私钥的主公钥</translation>
    </message>
    <message>
        <source>%1 is not the master public key that the key carries</source>
        <translation>%1不是私钥所带的主公钥</translation>
    </message>
    <message>
        <source>%1: %2 goes with %3</source>
        <translation>%1：%2应配 %3</translation>
    </message>
    <message>
        <source>only a private key is written encrypted</source>
        <translation>只有私钥能以口令加密写出</translation>
    </message>
    <message>
        <source>nothing to encode</source>
        <translation>没有可编码的内容</translation>
    </message>
    <message>
        <source>unknown form</source>
        <translation>未知的形式</translation>
    </message>
    <message>
        <source>SM4-CBC encryption failed</source>
        <translation>SM4-CBC 加密失败</translation>
    </message>
    <message>
        <source>the curve cannot be set up</source>
        <translation>无法建立曲线</translation>
    </message>
    <message>
        <source>the random source failed</source>
        <translation>随机源出错</translation>
    </message>
    <message>
        <source>this ks has a 32-byte DER INTEGER, which would read back as the raw form: write it raw or with its master public key (PKCS#8)</source>
        <translation>此 ks 的 DER INTEGER 为 32 字节，读回时会被当作原始形式：请写成原始形式，或带上主公钥（PKCS#8）</translation>
    </message>
    <message>
        <source>a DER ciphertext of a message of %1 bytes would need lengths longer than 4 bytes, which DER readers here refuse: write it raw</source>
        <translation>%1 字节消息的 DER 密文需要超过 4 字节的长度，这里的 DER 读取拒绝这样的长度：请写成原始形式</translation>
    </message>
    <message>
        <source>a DER ciphertext names its mode (EnType): give --mode kdf|sm4</source>
        <translation>DER 密文标明其加密模式（EnType）：请给出 --mode kdf|sm4</translation>
    </message>
    <message>
        <source>a master public key is 128 bytes (Ppub-s) or 64 bytes (Ppub-e), got %1</source>
        <translation>主公钥应为 128 字节（Ppub-s）或 64 字节（Ppub-e），实为 %1 字节</translation>
    </message>
    <message>
        <source>the master public key: %1</source>
        <translation>主公钥：%1</translation>
    </message>
    <message>
        <source>an OBJECT IDENTIFIER arc padded with a leading 0x80 byte</source>
        <translation>OBJECT IDENTIFIER 的一段以 0x80 字节填充开头</translation>
    </message>
    <message>
        <source>an OBJECT IDENTIFIER arc larger than 64 bits</source>
        <translation>OBJECT IDENTIFIER 的一段大于 64 位</translation>
    </message>
    <message>
        <source>an OBJECT IDENTIFIER whose last arc is cut short</source>
        <translation>OBJECT IDENTIFIER 的最后一段不完整</translation>
    </message>
    <message>
        <source>an empty OBJECT IDENTIFIER</source>
        <translation>OBJECT IDENTIFIER 为空</translation>
    </message>
    <message>
        <source>%1 exists (give --force to replace it)</source>
        <translation>%1 已存在</translation>
    </message>
    <message>
        <source>%1 is a directory</source>
        <translation>%1 是目录</translation>
    </message>
    <message>
        <source>%1 is a symbolic link: give the path of the file itself</source>
        <translation>%1 是符号链接：请给出文件本身的路径</translation>
    </message>
    <message>
        <source>cannot create a temporary file in %1: %2</source>
        <translation>无法在 %1 中建立临时文件：%2</translation>
    </message>
    <message>
        <source>cannot create a temporary file in %1</source>
        <translation>无法在 %1 中建立临时文件</translation>
    </message>
    <message>
        <source>cannot create a file in %1: %2</source>
        <translation>无法在 %1 中建立文件：%2</translation>
    </message>
    <message>
        <source>cannot set the mode of %1: %2</source>
        <translation>无法设置 %1 的权限：%2</translation>
    </message>
    <message>
        <source>cannot check %1: %2</source>
        <translation>无法检查 %1：%2</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>无法写入 %1：%2</translation>
    </message>
    <message>
        <source>'%1' names no file</source>
        <translation>“%1”不是文件名</translation>
    </message>
    <message>
        <source>the %1</source>
        <translation>%1</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>(%1 bytes)</source>
        <translation>（%1 字节）</translation>
    </message>
    <message>
        <source>(decrypted) %1</source>
        <translation>（解密后）%1</translation>
    </message>
</context>
</TS>
